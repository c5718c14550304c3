// Keyboard focus for a group of exclusive radio buttons: Tab lands on the
// checked button of the group (the arrow keys move within it), as in the
// desktop's own dialogs, instead of visiting every button.
#pragma once

#include <QList>
#include <QRadioButton>

// Gives Tab focus to the checked button of group only, now and whenever
// the choice changes; the others still take the focus by mouse and arrows.
inline void TabToCheckedButton(const QList<QRadioButton*>& group) {
  auto update = [group] {
    for (QRadioButton* button : group)
      button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  };
  for (QRadioButton* button : group) QObject::connect(button, &QRadioButton::toggled, button, update);
  update();
}
