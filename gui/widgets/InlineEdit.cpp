#include "gui/widgets/InlineEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

namespace Calyxon::GUI {

InlineEdit::InlineEdit(QWidget* parent, int controlId) : QLineEdit(parent), controlId_(controlId) {
  setFrame(false);
  hide();
}

void InlineEdit::MatchDisplay(const QImage& face, QColor ink) {
  QPalette palette = this->palette();
  // The background is the face itself, so the editor's edges meet the display's frame.
  const QBrush background(face);
  // The selection takes the face's colour at its middle: on a two-tone face (an LCD with
  // its frame) that is the lit colour.
  const QColor lit = face.isNull() ? QColor(Qt::white) : QColor(face.pixel(face.rect().center()));
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setBrush(group, QPalette::Base, background);
    palette.setBrush(group, QPalette::Window, background);
    palette.setColor(group, QPalette::Text, ink);
    palette.setColor(group, QPalette::Highlight, ink);
    palette.setColor(group, QPalette::HighlightedText, lit);
  }
  setPalette(palette);
  setFrame(false);
}

void InlineEdit::Begin(const QString& text) {
  setText(text);
  selectAll();
  editing_ = true;
  cancelled_ = false;
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
  // Presses anywhere in the program come here while editing, so that a click elsewhere
  // closes the editor.
  if (isVisible()) grabMouse();
}

void InlineEdit::ReleaseMouseIfHeld() {
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

bool InlineEdit::event(QEvent* e) {
  // Tab and Backtab would move the focus on; the editor keeps them, as it keeps every key.
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QLineEdit::event(e);
}

void InlineEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    CloseFromKey(false);
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    CloseFromKey(true);
    return;
  }
  QLineEdit::keyPressEvent(e);
  // Nothing leaks to the parent: there is no default button.
  e->accept();
}

void InlineEdit::CloseFromKey(bool cancel) {
  cancelled_ = cancel;
  QWidget* owner = parentWidget();
  hide();
  if (owner && owner->focusPolicy() != Qt::NoFocus && owner->isVisible())
    owner->setFocus(Qt::OtherFocusReason);
}

void InlineEdit::mousePressEvent(QMouseEvent* e) {
  if (!rect().contains(e->position().toPoint())) {
    ReleaseMouseIfHeld();
    hide();
    return;
  }
  QLineEdit::mousePressEvent(e);
}

void InlineEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  End();
}

void InlineEdit::hideEvent(QHideEvent* e) {
  QLineEdit::hideEvent(e);
  // Hiding takes the focus away, which ends the edit; without an active window Qt sends
  // no focus change, so the hide ends it as well.
  End();
}

void InlineEdit::End() {
  if (!editing_) return;
  editing_ = false;
  ReleaseMouseIfHeld();
  hide();
  if (onEnded) onEnded();
}

}  // namespace Calyxon::GUI
