// TForm5, "About Squarewise": the product picture, name, description,
// program version and rights notice.
#pragma once

#include "DialogForm.h"

class QLabel;
class QPushButton;
class TForm1;

class TForm5 : public TDialogForm {
  Q_OBJECT
public:
  explicit TForm5(TForm1* owner);

  QLabel* Image1 = nullptr;  // the 128 x 128 product picture
  QLabel* Label1 = nullptr;  // "Squarewise"
  QLabel* Label2 = nullptr;  // "QR-CODE pattern encoder"
  QLabel* Label3 = nullptr;  // the version line
  QLabel* Label4 = nullptr;  // the rights notice
  QPushButton* Button1 = nullptr;  // "Close"

public slots:
  void FormShow() override;
  void Button1Click();

  // Sizes the labels to their texts and the window to the labels.
  void LayOutTexts();
};
