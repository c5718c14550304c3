// TForm6, "QR-code information": the current symbol's version, mode, size,
// the penalty score of each mask and the mask chosen.
#pragma once

#include "DialogForm.h"

class QPlainTextEdit;
class QPushButton;
class TQRPattern;

class TForm6 : public TDialogForm {
  Q_OBJECT
public:
  // symbol: the main window's encoder, read when the window is shown (none
  // when null).
  TForm6(QWidget* owner, const TQRPattern* symbol);

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Close"

public slots:
  void FormShow() override;
  void Button1Click();

private:
  const TQRPattern* Symbol;
};
