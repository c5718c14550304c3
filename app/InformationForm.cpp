/*
 * Shows a symbol's information as read-only, unwrapped fixed-pitch text with a Close button. The
 * text is filled in FormShow from InformationLines of the symbol given to the constructor, so that
 * symbol must outlive the dialog's showing.
 */
#include "InformationForm.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "QRPattern.h"
#include "SymbolRender.h"

TForm6::TForm6(QWidget* owner, const TQRPattern* symbol)
    : TDialogForm(owner, "Form6", tr("QR-code information")), Symbol(symbol) {
  setFixedSize(409, 226);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(16, 8, 377, 161);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->viewport()->setAutoFillBackground(false);
  Memo1->setBackgroundRole(QPalette::Window);
  // Fixed pitch keeps the eight "%7d" scores in columns.
  QFont fixed(QStringLiteral("IPAGothic"));
  fixed.setStyleHint(QFont::Monospace);
  fixed.setFixedPitch(true);
  fixed.setPixelSize(12);
  Memo1->setFont(fixed);

  Button1 = new QPushButton(tr("Close"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(136, 183, 129, 33);
  Button1->setDefault(true);
  // Tab goes from Close to the text, so the text can be scrolled by keyboard.
  setTabOrder(Button1, Memo1);
  connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

void TForm6::FormShow() {
  // Without a symbol the text stays empty; the focus still goes to Close.
  if (Symbol) Memo1->setPlainText(InformationLines(*Symbol).join(u'\n'));
  Button1->setFocus();
}

void TForm6::Button1Click() { accept(); }
