// What every dialog of the program shares: its object name and caption,
// the form font, and when FormShow fills its controls.
#pragma once

#include <QDialog>

class QShowEvent;

// The font of every window of the program: the desktop's default face at
// 11 pixels, the height the windows are laid out for.
void SetFormFont(QWidget& form);

class TDialogForm : public QDialog {
  Q_OBJECT
public:
  // When FormShow fills the controls: once, when the dialog is opened (the
  // modal dialogs, each made for one use), or at every show the program
  // makes (the manual, which is hidden and shown again).
  enum class EFill { Once, AtEveryShow };

public slots:
  virtual void FormShow() = 0;

protected:
  TDialogForm(QWidget* owner, const char* name, const QString& caption, EFill fill = EFill::Once);

  void showEvent(QShowEvent* event) override;
  // FormShow has run, or is running.
  bool IsFilled() const { return Filled; }

private:
  EFill Fill;
  bool Filled = false;  // FormShow has run
};
