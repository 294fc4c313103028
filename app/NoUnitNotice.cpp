/*
 * Shows a label in place of a view whenever that view is hidden. An event filter on the view
 * reports its show and hide events, and Follow switches the label the opposite way, rebuilding the
 * text each time it appears.
 */
#include "app/NoUnitNotice.h"

#include <QEvent>

#include "firewire/Install.h"

namespace Calyxon::App {

// The label is the view's sibling, since a child would be hidden along with it. The geometry is
// copied once and later changes are not followed.
NoUnitNotice::NoUnitNotice(QWidget* view) : QLabel(view->parentWidget()) {
  setGeometry(view->geometry());
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
  setMargin(40);
  // Drawn on the background: presses go to the window, which moves by its background.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setStyleSheet(QStringLiteral("color: #c8ccd4; background: transparent;"));
  view->installEventFilter(this);
  // isHidden is false for a view that merely waits for its window to be shown, so the notice does
  // not appear too early.
  Follow(!view->isHidden());
}

QString NoUnitNotice::Text() {
  QString text = QString::fromLatin1(kNoUnitText);
  const std::string hint = Calyxon::FireWire::PermissionProblem();
  if (!hint.empty()) text += QStringLiteral("\n\n") + QString::fromStdString(hint);
  return text;
}

bool NoUnitNotice::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) Follow(true);
  if (event->type() == QEvent::Hide) Follow(false);
  return QLabel::eventFilter(watched, event);
}

void NoUnitNotice::Follow(bool viewShown) {
  if (viewShown) {
    hide();
    return;
  }
  const QString text = Text();
  setText(text);
  // The accessible name is the first line alone; the description carries the hint as well.
  setAccessibleName(text.section(QLatin1Char('\n'), 0, 0));
  setAccessibleDescription(text);
  show();
}

}  // namespace Calyxon::App
