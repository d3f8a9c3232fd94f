// The form's play list: a list box whose click handler runs for a click on a row and also
// for a row that the user reaches with the keyboard, as the list boxes of the form's
// original toolkit do. A row that the program selects raises nothing.
#pragma once

#include <QKeyEvent>
#include <QListWidget>

#include "OrvanePlayerUnit.h"

/// A QListWidget with a click handler for the mouse and the keyboard.
class TPlayListBox : public QListWidget {
public:
  /// An empty list box.
  explicit TPlayListBox(QWidget *parent = nullptr) : QListWidget(parent) {
    connect(this, &QAbstractItemView::clicked, this, [this] { RaiseClick(); });
  }

  /// A click on a row, or a row reached with a key (arrows, Page Up and Down, Home, End, a
  /// typed letter).
  Orvane::TNotifyEvent OnClick;

protected:
  void keyPressEvent(QKeyEvent *event) override {
    // Only what this key press changes counts: the program's own selection goes through
    // setCurrentRow and never comes here.
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before)
      RaiseClick();
  }

private:
  void RaiseClick() {
    if (OnClick)
      OnClick(this);
  }
};
