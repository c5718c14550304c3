// "Edit Data": a plain editor of several lines for the text to encode,
// opened by the data entry dialog's "Edit..." button and by Shift+Enter in
// its text field. It keeps every line break as it came (LF or CR LF, typed
// or pasted), shows how many characters the text has and how many bytes it
// makes in the code page chosen, and returns the text on OK.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>

class QLabel;
class QPushButton;

// A plain text editor that keeps each line's own break. Qt's text document
// turns every break into a block boundary; the break a boundary stands for
// is kept in the format of the block after it, so that the text read back
// has each break as it was set, typed or pasted. Enter (with or without
// Shift) types the break of the line it is typed in (the text's own kind,
// LF in a text without one).
class TLineEndEdit : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TLineEndEdit(QWidget* parent);

  void SetText(const QString& text);
  QString Text() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

private:
  // The text between two positions of the document, breaks as kept.
  QString TextBetween(int from, int to) const;
  // Inserts text at cursor, each break as a block boundary that keeps it.
  static void InsertText(QTextCursor& cursor, const QString& text);
  // The break Enter types at cursor.
  QString TypedBreak(const QTextCursor& cursor) const;
};

class TTextEditForm : public QDialog {
  Q_OBJECT
public:
  // text: the text to edit; codePage: the code page the symbol would use
  // (65001 for UTF-8), for the byte count.
  TTextEditForm(QWidget* parent, const QString& text, int codePage);

  TLineEndEdit* Memo1 = nullptr;
  QLabel* Label1 = nullptr;        // characters and bytes
  QPushButton* Button1 = nullptr;  // OK, also Ctrl+Enter
  QPushButton* Button2 = nullptr;  // Cancel, also Esc

  // The text as edited, line breaks as kept.
  QString Text() const { return Memo1->Text(); }

  // "12 characters, 14 bytes in code page 1252", with the characters that
  // the code page lacks and that would go in as "?".
  static QString CountText(const QString& text, int codePage);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Memo1Change();
  int CodePage;
};
