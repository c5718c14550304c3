// The data entry dialog's one-line text field. The text it holds may have
// line breaks (a vCard, an address); the field shows each break as "↵", so
// that the user sees that it is there, while the text itself keeps the
// breaks exactly as they came (CR LF, LF, CR). Shift+Enter asks for the
// editor of several lines.
#pragma once

#include <QLineEdit>
#include <QList>
#include <QString>

class TDataLineEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TDataLineEdit(QWidget* parent);

  // The mark shown in place of each line break.
  static constexpr char16_t kBreakMark = u'\u21B5';

  // The text with its line breaks. text() is what the field shows.
  QString Data() const { return Real; }
  void SetData(const QString& text);

  // The text as the field shows it: each line break as one kBreakMark.
  static QString Shown(const QString& text);

signals:
  // Shift+Enter in the field.
  void EditorRequested();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  // Applies an edit of the shown text (typing, deleting, pasting, undo) to
  // the real text; breaks pasted into the field are shown as marks.
  void FollowEdit(const QString& shown);
  void Remember();

  QString Real;
  QString Showing;             // the shown text that Real stands for
  QList<qsizetype> Starts;     // index in Real of each shown character, and Real.size() last
  // Shown texts with the texts they stood for, newest last: an undo or redo
  // of the field brings back a shown text, and with it the breaks it showed.
  QList<std::pair<QString, QString>> Recent;
  bool Setting = false;
};
