/*
 * Edits text in a QPlainTextEdit while keeping each line break exactly as it came in. InsertText
 * splits incoming text at breaks and turns each into a block boundary, storing the break's
 * characters in the new block's format under kBreakBefore. TextBetween walks the blocks and puts
 * each stored break back in front of its block's text. Loading, Enter, paste and drop all go
 * through InsertText, and Text, copy and drag go through TextBetween. TTextEditForm wraps the
 * editor in a dialog whose label and OK button follow every change through Memo1Change.
 */
#include "TextEditForm.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "CodePage.h"
#include "LineBreaks.h"

namespace {
// The block format property that holds the break before the block.
constexpr int kBreakBefore = QTextFormat::UserProperty + 1;

// Characters that Qt's text document takes for a block boundary besides
// the line breaks of LineBreakAt: the frame marks U+FDD0 and U+FDD1. Kept
// as breaks too, so that they come back as they were.
qsizetype BoundaryAt(const QString& text, qsizetype i) {
  // Checked before LineBreakAt, so U+2028 never becomes a block boundary and stays in the block's
  // text.
  if (text.at(i) == u'\u2028') return 0;  // a line break inside a block for Qt
  // A nonzero n is how many characters the break takes; InsertText stores them whole and skips
  // past them.
  if (const qsizetype n = LineBreakAt(text, i)) return n;
  const char16_t c = text.at(i).unicode();
  return c == u'\uFDD0' || c == u'\uFDD1' ? 1 : 0;
}

QString BreakBefore(const QTextBlock& block) {
  const QVariant kept = block.blockFormat().property(kBreakBefore);
  // A block without the property reads back as LF.
  return kept.isValid() ? kept.toString() : QStringLiteral("\n");
}
}  // namespace

TLineEndEdit::TLineEndEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves on to OK and Cancel; a tab character comes in by pasting.
  setTabChangesFocus(true);
}

// Inserts each run between boundaries as plain text and each boundary as a new block. For example
// "a\nb" inserts "a", then a block keeping "\n", then "b".
void TLineEndEdit::InsertText(QTextCursor& cursor, const QString& text) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = BoundaryAt(text, i);
    if (!n) {
      ++i;
      continue;
    }
    if (i > start) cursor.insertText(text.mid(start, i - start));
    // The new block copies the current block's format and overrides only kBreakBefore. Text after
    // the cursor moves into it, and the following block keeps its own break.
    QTextBlockFormat format = cursor.blockFormat();
    format.setProperty(kBreakBefore, text.mid(i, n));
    cursor.insertBlock(format);
    i += n;
    start = i;
  }
  // The run after the last boundary; empty text inserts nothing.
  if (start < text.size()) cursor.insertText(text.mid(start));
}

void TLineEndEdit::SetText(const QString& text) {
  clear();
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  InsertText(cursor, text);
  cursor.endEditBlock();
  // Loading is cleared from the undo history, so undo cannot take the editor back to empty.
  document()->clearUndoRedoStacks();
  QTextCursor start(document());
  setTextCursor(start);
}

// from and to are document positions, with to exclusive. For blocks "ab" at 0 and "cd" at 3,
// TextBetween(1, 5) gives "b", then the break kept at slot 2, then "cd".
QString TLineEndEdit::TextBetween(int from, int to) const {
  QString text;
  for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    const int position = block.position();
    // The boundary before a block sits at the position before it.
    if (block.blockNumber() > 0 && position - 1 >= from && position - 1 < to)
      text += BreakBefore(block);
    const int first = std::max(from, position) - position;
    // block.length() counts the block's separator, so the -1 leaves it out; the break is added
    // from the format instead.
    const int end = std::min(to, position + block.length() - 1) - position;
    if (end > first) text += block.text().mid(first, end - first);
  }
  return text;
}

// characterCount() includes the final paragraph separator, so the -1 ends at the last block's
// text.
QString TLineEndEdit::Text() const { return TextBetween(0, document()->characterCount() - 1); }

QString TLineEndEdit::TypedBreak(const QTextCursor& cursor) const {
  // The break before this line, else the one after it, else LF.
  const QTextBlock block = cursor.block();
  if (block.blockNumber() > 0) return BreakBefore(block);
  if (block.next().isValid()) return BreakBefore(block.next());
  return QStringLiteral("\n");
}

void TLineEndEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (event->modifiers() & Qt::ControlModifier) {
      // Ignored so the key goes on to the dialog's keyPressEvent, which clicks OK.
      event->ignore();  // Ctrl+Enter is the dialog's OK
      return;
    }
    if (isReadOnly()) return;
    QTextCursor cursor = textCursor();
    // Chosen before the selection is removed, from the block holding the cursor.
    const QString typed = TypedBreak(cursor);
    // One edit block, so a single undo takes back the selection removal and the break together.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    InsertText(cursor, typed);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// Any source with text is accepted; only its plain text is used.
bool TLineEndEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText();
}

void TLineEndEdit::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText() || isReadOnly()) return;
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  InsertText(cursor, source->text());
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
}

// Copy and drag carry the kept breaks rather than Qt's own block separators.
QMimeData* TLineEndEdit::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  auto* data = new QMimeData;
  data->setText(TextBetween(cursor.selectionStart(), cursor.selectionEnd()));
  return data;
}

TTextEditForm::TTextEditForm(QWidget* parent, const QString& text, int codePage)
    : QDialog(parent), CodePage(codePage) {
  setObjectName(QStringLiteral("TextEditForm"));
  setWindowTitle(tr("Edit Data"));
  QFont formFont = font();
  formFont.setPixelSize(11);
  setFont(formFont);
  resize(480, 320);

  Memo1 = new TLineEndEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Button1 = new QPushButton(tr("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setToolTip(tr("Ctrl+Enter"));
  Button2 = new QPushButton(tr("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  // Enter types a line break in the editor; Ctrl+Enter is OK, Esc Cancel.
  Button1->setAutoDefault(false);
  Button2->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Label1, 1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1, 1);
  layout->addLayout(buttons);

  connect(Memo1, &QPlainTextEdit::textChanged, this, &TTextEditForm::Memo1Change);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  Memo1->SetText(text);
  // Called directly so the label and OK button match the loaded text whether or not loading
  // emitted textChanged.
  Memo1Change();
  Memo1->setFocus();
}

void TTextEditForm::Memo1Change() {
  // Counts use the kept breaks, so each break counts as the characters it was kept as.
  const QString text = Memo1->Text();
  // As the data entry dialog's OK: no empty text from here.
  Button1->setEnabled(!text.isEmpty());
  Label1->setText(CountText(text, CodePage));
}

QString TTextEditForm::CountText(const QString& text, int codePage) {
  // Counted in code points, so "a" followed by an emoji counts as 2 characters though its QString
  // size is 3.
  const qsizetype characters = text.toUcs4().size();
  std::string bytes;
  SCodePageReplacements replaced;
  const ECodePageConversion converted =
      ConvertText(text.toStdU16String(), codePage, bytes, &replaced);
  const QString where = codePage == kCodePageUtf8 ? tr("in UTF-8") : tr("in code page %1").arg(codePage);
  QString words = characters == 1 ? tr("1 character") : tr("%1 characters").arg(characters);
  // Without a converter, only the character count is shown.
  if (converted != ECodePageConversion::Converted)
    return words + QStringLiteral(", ") + tr("no converter for code page %1").arg(codePage);
  const qsizetype byteCount = qsizetype(bytes.size());
  words += QStringLiteral(", ") +
           (byteCount == 1 ? tr("1 byte %1").arg(where) : tr("%1 bytes %2").arg(byteCount).arg(where));
  if (replaced.Count > 0)
    words += QStringLiteral(", ") +
             tr("%1 not in the code page (sent as \"?\")").arg(qsizetype(replaced.Count));
  return words;
}

void TTextEditForm::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & Qt::ControlModifier)) {
    // Clicks only when enabled, so Ctrl+Enter cannot accept empty text either.
    if (Button1->isEnabled()) Button1->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
