#include "ManualForm.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kOuterWidth = 540;  // frame included, set at every show
}

TForm4::TForm4(QWidget* owner)
    : TDialogForm(owner, "Form4", QStringLiteral("Manual"), EFill::AtEveryShow) {
  // Sizeable, only a close box in the title bar, above other windows.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setModal(false);
  resize(1003, 396);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The text takes the focus, and the arrows, PgUp, PgDn, Ctrl+Home and
  // Ctrl+End move through it.
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setFocusPolicy(Qt::StrongFocus);
  // Tab stops every eight average characters, as in a plain text control.
  Memo1->setTabStopDistance(QFontMetricsF(font()).averageCharWidth() * 8);
  Memo1->setPlainText(ManualLines().join(u'\n'));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
}

void TForm4::hideEvent(QHideEvent* event) {
  TDialogForm::hideEvent(event);
  if (!event->spontaneous()) WidthPending = false;
}

void TForm4::FormShow() {
  // The outer width includes the window frame, which a window manager adds
  // only after the window is mapped: until the frame is known the width is
  // set again each time the window system moves or frames the window.
  const int frame = frameGeometry().width() - geometry().width();
  resize(kOuterWidth - frame, height());
  CentreOnOwner();
  Memo1->setFocus();
  WidthPending = frame == 0;
  // Some window managers frame the window without moving or resizing the
  // client: look for the frame a few times more, for two seconds at most.
  for (int delay = 50; WidthPending && delay <= 2000; delay *= 2)
    QTimer::singleShot(delay, this, [this] { ApplyFrameWidth(); });
}

void TForm4::ApplyFrameWidth() {
  if (!WidthPending) return;
  const int frame = frameGeometry().width() - geometry().width();
  if (frame <= 0) return;
  WidthPending = false;
  resize(kOuterWidth - frame, height());
  CentreOnOwner();
}

void TForm4::CentreOnOwner() {
  // Centred on the main window once its width is set, the frame included
  // where it is known: Qt centres the window at the designed 1003 pixels,
  // before FormShow narrows it.
  const QWidget* owner = parentWidget();
  if (!owner) return;
  // move() places a window's frame; the outer width is kOuterWidth whether
  // the frame is known yet or not.
  const int height = frameGeometry().height();
  const QPoint centre = owner->frameGeometry().center();
  move(centre.x() - (kOuterWidth - 1) / 2, centre.y() - (height - 1) / 2);
}

bool TForm4::event(QEvent* event) {
  const bool handled = TDialogForm::event(event);
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
      event->type() == QEvent::Expose)
    ApplyFrameWidth();
  return handled;
}

QStringList TForm4::ManualLines() {
  return {
      QStringLiteral("Squarewise"),
      QString(),
      QStringLiteral("■できること"),
      QStringLiteral("・テキストデータをQRコードに変換して画面に表示します．"),
      QStringLiteral("・作成したQRコードをクリップボードにコピーできます．"),
      QStringLiteral("・作成したQRコードをBMPファイルに出力できます．"),
      QStringLiteral("・作成したQRコードを印刷することができます．"),
      QString(),
      QStringLiteral("■使い方"),
      QStringLiteral("(1) Configure -> Set Data...メニューで次の項目を指定します．"),
      QStringLiteral("\ta) テキストデータ"),
      QStringLiteral("\tb) Version（型番）"),
      QStringLiteral("\tc) ECQuality（誤り訂正能力）"),
      QStringLiteral("\td) Multiplier（表示倍率，１モジュールを何ピクセルで表示するか）"),
      QStringLiteral("(2) OKをクリックすると画面にQRコードが表示されます．"),
      QStringLiteral("(3) 表示されたQRコードを次のいずれかの方法で利用できます．"),
      QStringLiteral("\t・クリップボードにコピーしたい場合はEdit -> Copyメニューを選択します．"),
      QStringLiteral("\t・BMPファイルにしたい場合はFile -> Export File...を選択します．"),
      QStringLiteral("\t・印刷したい場合はFile -> Print...を選択します．"),
      QString(),
      QStringLiteral("■補足"),
      QStringLiteral("JIS X 0510 : 2018に準拠するように作成しましたが実際にはサブセットになっています．"),
      QStringLiteral("(1) データを文字列として与える機能しか持っていないのでバイナリデータのQRコード化はできません．"),
      QStringLiteral("(2) 文字モードは指定されたテキストデータから自動認識し，単一モードですべてのデータをコード化します．したがって文字モードを混在させる機能はありません．"),
      QStringLiteral("(3) 文字モードとして漢字モードは使用しません．テキストデータ中に漢字が含まれる場合はシフトJISコードに変換して８ビットバイトモードで対応しています．（今のところ大体これで対応できるようです．）"),
      QStringLiteral("(4) 構造的連接モード（ひとつのデータを複数のQRコードで表わすモード）は使用できません．"),
      QStringLiteral("また，現時点で次の問題を含んでいます．"),
      QStringLiteral("(1) マスク処理後の失点評価に関するJIS規格書の説明文が若干不明確なため，本プログラムの失点評価がJIS規格と異なる可能性があります．→引き続き調査中"),
  };
}
