// The program's one way to tell the user something: a modal warning box
// titled "Squarewise" with an OK button, over parent.
#pragma once

#include <QString>

class QWidget;

void ShowMessage(QWidget* parent, const QString& text);
