#include "DataLineEdit.h"

#include <algorithm>

#include <QKeyEvent>

#include "LineBreaks.h"

namespace {
// Shown texts remembered for undo and redo.
constexpr qsizetype kRecentStates = 100;

// The shown text of text and where each shown character starts in text.
QString ShowBreaks(const QString& text, QList<qsizetype>* starts) {
  QString shown;
  shown.reserve(text.size());
  if (starts) starts->clear();
  for (qsizetype i = 0; i < text.size();) {
    if (starts) starts->append(i);
    const qsizetype breakLength = LineBreakAt(text, i);
    shown.append(breakLength ? QChar(TDataLineEdit::kBreakMark) : text.at(i));
    i += breakLength ? breakLength : 1;
  }
  if (starts) starts->append(text.size());
  return shown;
}
}  // namespace

TDataLineEdit::TDataLineEdit(QWidget* parent) : QLineEdit(parent) {
  setToolTip(tr("Line breaks show as \u21B5. Shift+Enter or Edit... opens the text in an editor "
                "of several lines."));
  Starts = {0};
  // The marks stand one for one for characters of the text, except CR LF;
  // a bound far above any text a symbol holds keeps the field from cutting
  // a long text that the editor brings (OK then refuses it as too long).
  setMaxLength(1 << 20);
  connect(this, &QLineEdit::textChanged, this, &TDataLineEdit::FollowEdit);
}

QString TDataLineEdit::Shown(const QString& text) { return ShowBreaks(text, nullptr); }

void TDataLineEdit::SetData(const QString& text) {
  Real = text;
  Showing = ShowBreaks(Real, &Starts);
  Setting = true;
  setText(Showing);
  Setting = false;
  Remember();
}

void TDataLineEdit::Remember() {
  if (!Recent.isEmpty() && Recent.last().first == Showing) Recent.removeLast();
  Recent.append({Showing, Real});
  if (Recent.size() > kRecentStates) Recent.removeFirst();
}

void TDataLineEdit::FollowEdit(const QString& shown) {
  if (Setting || shown == Showing) return;
  // An undo or redo returns to a text shown before: its breaks come back.
  for (qsizetype k = Recent.size() - 1; k >= 0; --k) {
    if (Recent.at(k).first == shown) {
      Real = Recent.at(k).second;
      Showing = ShowBreaks(Real, &Starts);
      return;
    }
  }
  // Otherwise the edit replaced one stretch of the shown text: the common
  // start and end stay, with the breaks they show; the stretch between is
  // taken as typed or pasted. The cursor stands at the end of what was
  // typed, which places a stretch between equal characters.
  const qsizetype oldSize = Showing.size(), newSize = shown.size();
  const qsizetype common = std::min(oldSize, newSize);
  const qsizetype cursor = cursorPosition();
  const qsizetype suffixLimit = cursor >= 0 && cursor <= newSize ? std::min(common, newSize - cursor) : common;
  qsizetype suffix = 0;
  while (suffix < suffixLimit && Showing.at(oldSize - 1 - suffix) == shown.at(newSize - 1 - suffix))
    ++suffix;
  qsizetype prefix = 0;
  while (prefix < common - suffix && Showing.at(prefix) == shown.at(prefix)) ++prefix;
  const QString typed = shown.mid(prefix, newSize - suffix - prefix);
  Real = Real.left(Starts.at(prefix)) + typed + Real.mid(Starts.at(oldSize - suffix));
  const QString reshown = ShowBreaks(Real, &Starts);
  Showing = reshown;
  if (reshown != shown) {
    // Breaks came in with the stretch (a paste): they are shown as marks,
    // the cursor after them.
    const qsizetype after = prefix + Shown(typed).size();
    Setting = true;
    setText(reshown);
    setCursorPosition(int(after));
    Setting = false;
  }
  Remember();
}

void TDataLineEdit::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & Qt::ShiftModifier)) {
    event->accept();
    emit EditorRequested();
    return;
  }
  QLineEdit::keyPressEvent(event);
}
