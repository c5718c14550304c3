// TForm3, "Print": the print dialog. Shows the module density, anchor
// position and offsets it is given; "Print" prints one page on the main
// window's printer and closes with the values only once the job is done;
// "Preview..." shows that page first.
#pragma once

#include "DialogForm.h"
#include "SettingsFile.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TForm1;

class TForm3 : public TDialogForm {
  Q_OBJECT
public:
  // owner: the main window, whose symbol and printer the dialog uses;
  // values: what the dialog shows.
  TForm3(TForm1* owner, SPrintSettings values);

  // The values shown; after a completed job, the values it printed with,
  // for the main window to keep.
  SPrintSettings Values;

  // The anchor chosen in the dialog: the tag of the position button clicked
  // last, else the PrPosition given (even outside 0..8).
  int SelectedPosition = 0;

  QLineEdit* LabeledEdit1 = nullptr;  // "Module/inch :", modules per inch
  QLabel* Label1 = nullptr;           // "Offset :"
  QLineEdit* LabeledEdit2 = nullptr;  // "X [mm]", to the right
  QLineEdit* LabeledEdit3 = nullptr;  // "Y [mm]", downward
  QFrame* Panel1 = nullptr;           // holds the nine position buttons
  // Row by row from the top left; each carries its position as the
  // property "Tag" (0..8).
  QRadioButton* RadioButton[9] = {};
  QLabel* Label2 = nullptr;           // "Print position"
  QPushButton* Button1 = nullptr;     // Print
  QPushButton* Button2 = nullptr;     // Cancel
  // "Preview...": Qt's print preview of the page Print would print with the
  // entries as they stand.
  QPushButton* Button3 = nullptr;
  // The size on paper, beside the entries: "Size [mm] :", the symbol's side
  // without its quiet zone, which the user may type in place of a density
  // (the density follows); and the printed size in words, as the layout
  // places the symbol on the run's printer. Each follows the other entries.
  QLineEdit* LabeledEdit4 = nullptr;
  QLabel* Label3 = nullptr;

  // Shown by Button1Click when an edit does not hold a number: names the
  // field and two numbers it takes, written in the user's number format.
  static QString NotANumberMessage(const QString& field, double example, double otherExample);

public slots:
  void FormShow() override;
  void RadioButton1Click(QRadioButton* sender);
  void Button1Click();
  void Button2Click();
  void Button3Click();
  // Shows the printed size for the entries as they stand; the size field
  // follows the density unless the user is typing the size.
  void UpdatePrintedSize();
  // The size field edited: the density becomes the one that prints the
  // typed size.
  void LabeledEdit4Edited();

private:
  // The three edits as numbers and the selected position; false, after
  // telling the user, when an edit does not hold a number.
  bool ReadEntries(SPrintSettings& entries);
  // Keeps entries as Values after a completed job and closes the dialog.
  void JobCompleted(const SPrintSettings& entries);
  // Makes the checked position button the buddy of "Print position".
  void FollowPosition();
  void createControls();
  void createPositionButtons();
  void createSizeControls();
  QLineEdit* createLabeledEdit(const char* name, const QString& caption, const QRect& box,
                               bool labelAbove);

  TForm1* Owner;
  bool FollowingSize = false;  // the density is being set from the typed size
};
