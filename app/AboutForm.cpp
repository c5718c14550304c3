#include "AboutForm.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "MainForm.h"
#include "VersionInfo.h"

const QString TForm5::kRightsNotice =
    QStringLiteral("\u00A9 2026 the Squarewise developers.\nAll rights reserved.");

TForm5::TForm5(TForm1* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("About Squarewise"));
  QFont formFont = font();
  formFont.setPixelSize(11);
  setFont(formFont);
  setFixedSize(362, 200);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(8, 8, 128, 128);
  Image1->setPixmap(QPixmap(QStringLiteral(":/squarewise/squarewise-128.png")));

  Label1 = new QLabel(QStringLiteral("Squarewise"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(160, 8, 201, 25);
  QFont titleFont = formFont;
  titleFont.setPixelSize(21);
  Label1->setFont(titleFont);

  Label2 = new QLabel(QStringLiteral("QR-CODE pattern encoder"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(160, 48, 194, 17);

  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->move(160, 80);

  Label4 = new QLabel(kRightsNotice, this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setGeometry(160, 112, 194, 24);
  Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Button1 = new QPushButton(QStringLiteral("Close"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(120, 152, 121, 33);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
}

void TForm5::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Filled once, when the dialog is opened: a later show (a restore after
  // minimising) keeps what the user has typed.
  if (Filled) return;
  Filled = true;
  FormShow();
}

void TForm5::FormShow() {
  Label3->setText(VersionLine(VersionInfo()));
  Label3->adjustSize();  // sized to its text
}

void TForm5::Button1Click() { accept(); }
