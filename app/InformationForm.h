// TForm6, "QR-code information": the current symbol's version, mode, size,
// the penalty score of each mask and the mask chosen.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TForm1;

class TForm6 : public QDialog {
  Q_OBJECT
public:
  explicit TForm6(TForm1* owner);

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Close"

public slots:
  void FormShow();
  void Button1Click();

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool Filled = false;  // FormShow has run

private:
  TForm1* Owner;
};
