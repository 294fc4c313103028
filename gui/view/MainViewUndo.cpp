// Undo and redo in the panel: the steps the view records around its controls' messages,
// the histories per unit, the shortcut keys and the notice that tells what an undo did.
#include <QAction>
#include <QKeySequence>

#include "gui/view/MainView.h"
#include "gui/view/UndoRecorder.h"
#include "gui/view/UnitNotice.h"
#include "hardware/Devices.h"

namespace Calyxon::GUI {

using namespace Hardware;

namespace {

// The controls whose messages change no setting of the unit: no step is recorded around
// them. The unit selector changes which unit the panel works on; the load button's file
// is recorded by the load itself.
bool ChangesNoSetting(Member member) {
  switch (member) {
    case Member::Tabs:
    case Member::HelpButton:
    case Member::UnitSelector:
    case Member::LoadButton:
    case Member::SaveButton:
    case Member::AdatSend:
    case Member::AdatReturn:
      return true;
    default:
      return false;
  }
}

QString Outcome(bool undo, const UndoOutcome& outcome) {
  QString text = undo ? QStringLiteral("Undone") : QStringLiteral("Redone");
  if (outcome.written == 0 && outcome.kept > 0)
    text = undo ? QStringLiteral("Nothing undone") : QStringLiteral("Nothing redone");
  if (outcome.kept == 1) {
    text += QStringLiteral(" \u2014 1 change made elsewhere kept");
  } else if (outcome.kept > 1) {
    text += QStringLiteral(" \u2014 %1 changes made elsewhere kept").arg(outcome.kept);
  }
  return text;
}

}  // namespace

void MainView::CreateUndoKeys() {
  undo_ = std::make_unique<UndoRecorder>();
  undoKeys_ = new QAction(QStringLiteral("&Undo"), this);
  undoKeys_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redoKeys_ = new QAction(QStringLiteral("&Redo"), this);
  redoKeys_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  undo_->nudgeQuiet = new QTimer(this);
  undo_->nudgeQuiet->setSingleShot(true);
  undo_->nudgeQuiet->setInterval(UndoRecorder::kNudgeQuietMs);
  QObject::connect(undo_->nudgeQuiet, &QTimer::timeout, this, [this] { EndHeldStep(); });
  for (QAction* keys : {undoKeys_, redoKeys_}) {
    // The window the view is in: the panel's main window, or the view on its own.
    keys->setShortcutContext(Qt::WindowShortcut);
    addAction(keys);
  }
  QObject::connect(undoKeys_, &QAction::triggered, this, [this] { (void)Undo(); });
  QObject::connect(redoKeys_, &QAction::triggered, this, [this] { (void)Redo(); });
}

LRESULT MainView::HandleControlMessage(const Message& m, const RouteHit& hit) {
  const bool scroll = m.message == WM_VSCROLL || m.message == WM_HSCROLL;
  const bool tracking = scroll && LoWord(m.wParam) == SB_THUMBTRACK;
  // A key or a wheel notch: a fader's or knob's position outside a drag.
  const bool nudge = scroll && !tracking && !undo_->dragging;
  // Anything but the next nudge of the same control ends a run of nudges, before a
  // selector or a page changes what the next message acts on.
  if (undo_->nudging && (!nudge || m.lParam != undo_->nudgeControl)) EndHeldStep();
  if (ChangesNoSetting(hit.route->member)) return (this->*hit.route->handler)(m, hit.index);
  if (nudge) {
    if (!undo_->nudging) {
      OpenUndoStep();
      undo_->nudging = true;
      undo_->nudgeControl = m.lParam;
    }
    undo_->nudgeQuiet->start();
  }
  // A drag ends at its release; anything else from another control ends it too (a
  // release that never came).
  if (undo_->dragging && (!scroll || m.lParam != undo_->dragControl)) {
    undo_->dragging = false;
    CloseUndoStep();
  }
  // Between the drag's messages the view is not acting: what changes then is not its own.
  if (tracking && !undo_->dragging) {
    OpenUndoStep();
    undo_->dragging = true;
    undo_->dragControl = m.lParam;
  }
  BeginUndoStep();
  const LRESULT result = (this->*hit.route->handler)(m, hit.index);
  EndUndoStep();
  if (undo_->dragging && !tracking) {
    undo_->dragging = false;
    CloseUndoStep();
  }
  return result;
}

void MainView::BeginUndoStep() {
  ++undo_->acting;
  OpenUndoStep();
}

void MainView::EndUndoStep() {
  if (undo_->acting == 0) return;  // an end without its beginning
  --undo_->acting;
  CloseUndoStep();
}

void MainView::OpenUndoStep() {
  if (undo_->depth++ > 0 || !devices_) return;
  UnitLease unit = devices_->LeaseSelectedUnit();
  undo_->unit = unit ? unit->GuidText() : std::string();
  if (!unit) return;
  undo_->before = ReadUnitState(*devices_, *unit, devices_->SelectedIndex());
  {
    std::lock_guard lock(undo_->heardLock);
    undo_->heard.clear();
    undo_->tooMany = false;
  }
  undo_->open.store(true);
}

void MainView::CloseUndoStep() {
  if (undo_->depth == 0 || --undo_->depth > 0) return;
  undo_->open.store(false);
  if (undo_->unit.empty() || !devices_) return;
  UnitLease unit = devices_->LeaseSelectedUnit();
  // The selection changed while the step was open: what changed is another unit's.
  if (!unit || unit->GuidText() != undo_->unit) return;
  UndoStep step =
      DiffUnitState(undo_->before, ReadUnitState(*devices_, *unit, devices_->SelectedIndex()));
  {
    std::lock_guard lock(undo_->heardLock);
    if (undo_->tooMany) step.clear();
    std::erase_if(step, [&](const UndoChange& change) {
      for (const UndoRecorder::HeardEvent& e : undo_->heard)
        if (EventNamesItem(e.event, e.wParam, e.lParam, change.key)) return true;
      return false;
    });
    undo_->heard.clear();
  }
  undo_->histories[undo_->unit].Record(std::move(step));
}

void MainView::NoteUndoEvent(std::uint32_t event, std::uintptr_t wParam, std::intptr_t lParam) {
  if (!undo_ || !undo_->open.load(std::memory_order_relaxed)) return;
  // The panel's own action reports its changes on the user-interface thread while it acts.
  if (std::this_thread::get_id() == undo_->uiThread && undo_->acting > 0) return;
  std::lock_guard lock(undo_->heardLock);
  if (undo_->heard.size() >= UndoRecorder::kMaxElsewhere) {
    undo_->tooMany = true;
    return;
  }
  undo_->heard.push_back({event, wParam, lParam});
}

void MainView::EndHeldStep() {
  if (undo_->depth != 1 || undo_->acting > 0) return;  // inside the view's own action
  if (undo_->dragging) {
    undo_->dragging = false;
    CloseUndoStep();
  } else if (undo_->nudging) {
    undo_->nudging = false;
    undo_->nudgeQuiet->stop();
    CloseUndoStep();
  }
}

bool MainView::CanUndo() {
  EndHeldStep();
  if (!devices_) return false;
  UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return false;
  const auto it = undo_->histories.find(unit->GuidText());
  return it != undo_->histories.end() && it->second.CanUndo();
}

bool MainView::CanRedo() {
  EndHeldStep();
  if (!devices_) return false;
  UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return false;
  const auto it = undo_->histories.find(unit->GuidText());
  return it != undo_->histories.end() && it->second.CanRedo();
}

bool MainView::Undo() { return UndoOrRedo(true); }
bool MainView::Redo() { return UndoOrRedo(false); }

bool MainView::UndoOrRedo(bool undo) {
  if (!devices_) return false;
  // A drag still held (the keys pressed before the release) or a run of nudges ends
  // here, as its own step; inside any other step (a load under way) nothing is undone.
  EndHeldStep();
  if (undo_->depth > 0) return false;
  UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return false;
  const auto it = undo_->histories.find(unit->GuidText());
  if (it == undo_->histories.end() || !(undo ? it->second.CanUndo() : it->second.CanRedo())) {
    if (notice_)
      notice_->Notify(undo ? QStringLiteral("Nothing to undo") : QStringLiteral("Nothing to redo"));
    return false;
  }
  const int index = devices_->SelectedIndex();
  const UnitState before = ReadUnitState(*devices_, *unit, index);
  const uint64_t failed = unit->FailedCommands();
  UnitUndoAccess access(*devices_, *unit, index);
  const UndoOutcome outcome = undo ? it->second.Undo(access) : it->second.Redo(access);
  if (!outcome.done) {
    ReportFailedCommand(CommandFailure::kGone);
    return false;
  }
  if (notice_) notice_->Notify(Outcome(undo, outcome));
  if (unit->FailedCommands() != failed) ReportFailedCommand(unit->LastFailure());
  // The unit's events bring its controls up to date; the driver-wide items send none to
  // the view, so the header is read again when one of them changed.
  const UndoStep changed = DiffUnitState(before, ReadUnitState(*devices_, *unit, index));
  for (const UndoChange& change : changed) {
    if (UndoKey::FamilyOf(change.key) == UndoKey::kDirectory) {
      RefreshHeader();
      break;
    }
  }
  return true;
}

}  // namespace Calyxon::GUI
