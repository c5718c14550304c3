// TForm4, "Manual": the modeless user manual, kept above the other windows.
// Its close box only hides it; the main window destroys it when it closes.
#pragma once

#include <QStringList>

#include "DialogForm.h"

class QPlainTextEdit;

class TForm4 : public TDialogForm {
  Q_OBJECT
public:
  explicit TForm4(QWidget* owner);

  QPlainTextEdit* Memo1 = nullptr;

  // The manual's lines in the language of the program's texts, tabs and
  // empty lines included: the 28 lines of the Japanese manual, or the
  // English one.
  static QStringList ManualLines();

public slots:
  void FormShow() override;

protected:
  bool event(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  // Sets the outer width once the frame is known, while WidthPending.
  void ApplyFrameWidth();
  // Moves the window so that its frame is centred on the main window's: at
  // every show that the program makes, once the width is set.
  void CentreOnOwner();
  // The window was shown before its frame was known: its outer width is set
  // once the window manager has framed it.
  bool WidthPending = false;
};
