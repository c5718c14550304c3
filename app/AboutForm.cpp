#include "AboutForm.h"

#include <algorithm>

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "MainForm.h"
#include "VersionInfo.h"

TForm5::TForm5(TForm1* owner) : TDialogForm(owner, "Form5", tr("About Squarewise")) {
  setFixedSize(362, 200);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(8, 8, 128, 128);
  Image1->setPixmap(QPixmap(QStringLiteral(":/squarewise/squarewise-128.png")));

  Label1 = new QLabel(QStringLiteral("Squarewise"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(160, 8, 201, 25);
  QFont titleFont = font();
  titleFont.setPixelSize(21);
  Label1->setFont(titleFont);

  Label2 = new QLabel(tr("QR-CODE pattern encoder"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(160, 48, 194, 17);

  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->move(160, 80);

  Label4 = new QLabel(tr("© 2026 the Squarewise developers.\nAll rights reserved."), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setGeometry(160, 112, 194, 24);
  Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Button1 = new QPushButton(tr("Close"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(120, 152, 121, 33);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
}

void TForm5::FormShow() {
  Label3->setText(VersionLine(VersionInfo()));
  Label3->adjustSize();  // sized to its text
  LayOutTexts();
}

void TForm5::LayOutTexts() {
  // The labels keep their places and sizes where the texts fit them; a text
  // that needs more room (another font, a larger scale) widens or lengthens
  // its label, pushes the labels below it down, and the window grows to
  // hold them and the button, so that no text is cut.
  int bottom = 0;
  int right = width();
  for (QLabel* label : {Label1, Label2, Label3, Label4}) {
    const QSize needed = label->sizeHint();
    QRect box = label->geometry();
    if (needed.width() > box.width()) {
      box.setWidth(needed.width());
      right = std::max(right, box.left() + box.width() + 8);
    }
    box.setHeight(std::max(box.height(), needed.height()));
    if (box.top() < bottom) box.moveTop(bottom);
    label->setGeometry(box);
    bottom = box.bottom() + 1 + 4;
  }
  QRect button = Button1->geometry();
  button.setSize(button.size().expandedTo(Button1->sizeHint()));
  button.moveTop(std::max({button.top(), bottom + 12, Image1->geometry().bottom() + 1 + 16}));
  Button1->setGeometry(button);
  setFixedSize(std::max(width(), right), std::max(height(), button.bottom() + 1 + 15));
}

void TForm5::Button1Click() { accept(); }
