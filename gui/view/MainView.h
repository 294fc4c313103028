// MainView: the control panel proper, one child window of the main window holding every
// control the user sees on ten pages. The header strip is always shown; the tabs choose a
// page, and switching pages only shows, hides and moves controls that exist from start-up
// on (one batch per switch). The view listens to the unit directory and the selected unit,
// posting every event to itself, and drives the page's level meters from a 40 ms timer.
//
// Files: MainView.cpp (construction, pages), MessageMap.cpp (the message map),
// MainViewInputPage.cpp, MainViewOutputPage.cpp, MainViewMixPage.cpp and
// MainViewAdatPage.cpp (what each page shows and how it is filled from the unit),
// PageBatch.cpp (the batch of a page change), MainViewMeters.cpp (metering),
// MainViewRefresh.cpp (unit list and header), MainViewHandlers.cpp (what every control
// does), MainViewEvents.cpp (the refresh from the unit's events and hot-plug),
// MainViewFiles.cpp (configuration file commands), MainViewUndo.cpp (undo and redo).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "gui/MessageTarget.h"
#include "gui/view/ControlTable.h"
#include "gui/view/MessageMap.h"
#include "gui/view/PageBatch.h"
#include "gui/view/ViewControls.h"
#include "gui/widgets/FontControl.h"
#include "gui/widgets/Window.h"
#include "hardware/EventListener.h"
#include "hardware/Result.h"

class QAction;

namespace Calyxon::Hardware {
class Devices;
class UnitLease;
}  // namespace Calyxon::Hardware

namespace Calyxon::GUI {

class Button;
class DevicesAccess;
class ConfigFileDialogs;
class PagePanel;
class UnitNotice;

class MainView : public Window, public MessageTarget, public Hardware::EventListener {
 public:
  // The main window places the view at (30, 145)–(670, 628) of its client area.
  static constexpr int kControlId = 44;
  static constexpr int kLeft = 30;
  static constexpr int kTop = 145;
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 483;
  // Page numbers (also the automation property's values).
  static constexpr int kInputPage = 0;
  static constexpr int kOutputPage = 1;
  static constexpr int kFirstMixPage = 2;
  static constexpr int kLastMixPage = 7;
  static constexpr int kAdatPage = 8;
  static constexpr int kDiagramPage = 9;
  // The view's meter timers (ids 0-4), 40 ms each.
  static constexpr int kNoTimer = -1;
  static constexpr int kMeterPeriodMs = 40;
  // The view's own messages besides the shared ones: a refresh after a command the unit
  // did not take, and the driver's device-interface reports (arrival, removal).
  static constexpr std::uint32_t kRefreshMessage = WM_APP + 0x40;
  static constexpr std::uint32_t WM_DEVICECHANGE = 0x0219;
  static constexpr WPARAM kDeviceArrival = 0x8000;
  static constexpr WPARAM kDeviceRemoveComplete = 0x8004;
  static constexpr LPARAM kDeviceTypeInterface = 5;

  explicit MainView(QWidget* parent);
  ~MainView() override;

  // Builds every control and fills the unit list; false, having built nothing, when no
  // unit directory is given.
  [[nodiscard]] bool Initialise(Hardware::Devices* devices);

  // Shows a page (0-9) in one batch and returns the page shown; any other value changes
  // nothing and only reports the current page.
  int SelectPage(int page);
  int CurrentPage() const { return currentPage_; }

  // Undo and redo of the changes made in the panel (MainViewUndo.cpp). A step is one
  // action of the user: it opens before the action starts and closes after it ends, and
  // holds every item of the selected unit that changed in between with its values before
  // and after (hardware/UndoStack.h has the rule by which a step is undone). Steps nest
  // into one; a step that changed nothing records nothing; a step closed on another unit
  // than it opened on is dropped. The view brackets its own controls' messages (a drag
  // from the first tracking message to the release, keys and wheel notches on one control
  // in a row until a pause); a whole-state load brackets itself.
  // An item that changes elsewhere (at the unit, by another client) while a step is open
  // is left out of it, so that an undo never takes back what the panel did not do.
  // Every unit has its own history, by its identifier.
  void BeginUndoStep();
  void EndUndoStep();
  // Undo and redo the selected unit's last step; false when there was none to take (the
  // header's notice says what was done, and which changes made elsewhere were kept).
  bool Undo();
  bool Redo();
  // Whether there is a step to undo or redo; a drag still held or a run of key presses
  // on one control ends first, as the step it is.
  [[nodiscard]] bool CanUndo();
  [[nodiscard]] bool CanRedo();
  // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y: shortcuts of the window the view is in.
  QAction* UndoKeys() const { return undoKeys_; }
  QAction* RedoKeys() const { return redoKeys_; }

  LRESULT OnMessage(const Message& message) override;
  // From any thread: posts the event to the view unchanged. Never touches a control.
  void OnEvent(std::uint32_t event, std::uintptr_t wParam, std::intptr_t lParam) override;

  // The controls, by member array (tests, the gallery, the handlers).
  const ViewControls& Controls() const { return controls_; }
  // The page containers: input, output, mix, ADAT, diagram.
  QWidget* PageContainer(int index) const;
  // The meter timer running now (0-4), or kNoTimer.
  int MeterTimer() const { return meterTimer_; }
  // Set-up steps that failed while the controls were built (a missing skin bitmap).
  int SetupFailures() const { return setupFailures_; }

  // What the help button does (the application opens the manual); without a hook the
  // button does nothing.
  void SetHelpHook(std::function<void()> hook) { helpHook_ = std::move(hook); }
  // The file dialogs of the load and save commands (tests script them); null: Qt's.
  void SetFileDialogs(ConfigFileDialogs* dialogs) { fileDialogs_ = dialogs; }
  const QString& PendingConfigPath() const { return pendingConfigPath_; }
  // The one load path of a whole state (MainViewFiles.cpp): LOAD, a recent file and a
  // snapshot's recall. The unit reads the file, the sync selector follows it and the
  // notice says what was loaded (a file by its name, a snapshot by `name`) or why not; a
  // file (not a snapshot) joins the recent files. False when nothing was loaded.
  enum class LoadSource { kFile, kSnapshot };
  [[nodiscard]] bool LoadFile(const QString& path, LoadSource source = LoadSource::kFile,
                              const QString& name = {});
  // Where the load and save dialogs start: the folder of the file last loaded or saved,
  // else the user's documents folder, else the home folder.
  [[nodiscard]] static QString FileDialogFolder();
  // Shows a text in the header's notice.
  void Notify(const QString& text);
  // The notice in the header that tells of a command the unit did not take.
  UnitNotice* Notice() const { return notice_; }
  const std::array<int, 8>& InputTypes() const { return inputTypes_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Ctrl+Tab / Ctrl+PageDown and Ctrl+Shift+Tab / Ctrl+PageUp: the next and previous page,
  // as a click on its tab (keys the focused control leaves reach the view).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend std::span<const MessageRoute> MessageRoutes();
  friend struct EventRefresh;
  friend class CommandWatch;
  friend class ActingUnit;

  // The page containers in pages_.
  static constexpr int kInputContainer = 0;
  static constexpr int kOutputContainer = 1;
  static constexpr int kMixContainer = 2;
  static constexpr int kAdatContainer = 3;
  static constexpr int kDiagramContainer = 4;

  // Page shows (MainViewInputPage.cpp, MainViewOutputPage.cpp, MainViewMixPage.cpp,
  // MainViewAdatPage.cpp). Each show hides the other pages first.
  void ShowInputPage(bool show);
  void ShowOutputPage(bool show);
  void ShowMixPage(bool show, int mix);
  void ShowAdatPage(bool show);
  void ShowDiagramPage();
  void LayoutInputChannel(Hardware::UnitLease& unit, int channel, int type);
  void LayoutMidSide(Hardware::UnitLease& unit, int pair);
  void LayoutMixPair(Hardware::UnitLease& unit, int mix, int pair);
  void HideInputControls();
  void HideOutputControls();
  void HideMixControls();
  void HideAdatControls();
  void SetTabs(int onTab);

  // Metering (MainViewMeters.cpp).
  void StartMeterTimer(int timer);
  void KillMeterTimer();
  void UpdateMeters(int timer);
  void ResetMeters(Member meters, Member overloads);

  // Unit list and header (MainViewRefresh.cpp).
  void FillUnitList(bool rescan);
  // Puts every unit's name into the unit selector, in list order.
  void ListUnitNames();
  void RefreshHeader();
  // The buffer time and latency, read from the directory; both part of the header.
  void RefreshStreaming();

  // Message handlers (the message map in MessageMap.cpp). A control's handler gets the
  // element of its member array that sent the message; the others the id the message
  // carries (a timer's), or nothing.
  LRESULT OnTab(const Message& m, int page);
  LRESULT OnSelectPageMessage(const Message& m, int id);
  LRESULT OnTimerMessage(const Message& m, int timer);
  LRESULT OnUnitSelected(const Message& m, int id);
  LRESULT OnUnitsRescanned(const Message& m, int id);
  LRESULT OnChannelItemChanged(const Message& m, int id);
  LRESULT OnMixChanged(const Message& m, int id);

  // Control handlers (MainViewHandlers.cpp): header.
  LRESULT OnUnitChosen(const Message& m, int index);
  LRESULT OnRename(const Message& m, int index);
  LRESULT OnSampleRate(const Message& m, int index);
  LRESULT OnHelp(const Message& m, int index);
  LRESULT OnSyncSource(const Message& m, int index);
  LRESULT OnIdentify(const Message& m, int index);
  LRESULT OnFpMetersAll(const Message& m, int index);
  LRESULT OnFpMetersUnit(const Message& m, int index);
  LRESULT OnSrc(const Message& m, int index);
  LRESULT OnClockOut(const Message& m, int index);
  LRESULT OnAdatMode(const Message& m, int index);
  LRESULT OnBufferTime(const Message& m, int index);
  LRESULT OnLatency(const Message& m, int index);
  // Input page.
  LRESULT OnInputPlus4(const Message& m, int channel);
  LRESULT OnInputMinus10(const Message& m, int channel);
  LRESULT OnClipsafe(const Message& m, int index);
  LRESULT OnPhantom(const Message& m, int index);
  LRESULT OnFilter(const Message& m, int index);
  LRESULT OnPhase(const Message& m, int index);
  LRESULT OnMicGain(const Message& m, int index);
  LRESULT OnInstGain(const Message& m, int index);
  LRESULT OnDiType(const Message& m, int index);
  LRESULT OnMidSide(const Message& m, int index);
  // Output page.
  LRESULT OnOutputPlus4(const Message& m, int channel);
  LRESULT OnOutputMinus10(const Message& m, int channel);
  LRESULT OnAssign(const Message& m, int index);
  LRESULT OnHeadphoneBus(const Message& m, int index);
  LRESULT OnOutputSource(const Message& m, int index);
  LRESULT OnHeadphoneSource(const Message& m, int index);
  LRESULT OnBitDepth(const Message& m, int index);
  LRESULT OnChannelStatus(const Message& m, int index);
  LRESULT OnDoRate(const Message& m, int index);
  LRESULT OnDoSync(const Message& m, int index);
  LRESULT OnMasterVolume(const Message& m, int index);
  LRESULT OnMasterMute(const Message& m, int index);
  LRESULT OnVolumeLock(const Message& m, int index);
  // Mix pages.
  LRESULT OnStripGain(const Message& m, int index);
  LRESULT OnBusGain(const Message& m, int index);
  LRESULT OnStripPlace(const Message& m, int index);
  LRESULT OnStripMute(const Message& m, int index);
  LRESULT OnBusMute(const Message& m, int index);
  LRESULT OnSolo(const Message& m, int index);
  LRESULT OnLink(const Message& m, int index);
  LRESULT OnMixSource(const Message& m, int index);
  // ADAT page.
  LRESULT OnAdatSend(const Message& m, int index);
  LRESULT OnAdatReturn(const Message& m, int index);
  void ChooseAdatSource(bool sendClicked);
  // Makes the notice and hears the driver.
  void AttachDirectory();
  // The digital output follows the system rate (after a rate choice or report).
  void RefreshSampleRate();
  // A command the unit did not take: the notice, and the controls read back from the
  // model at the next refresh.
  void ReportFailedCommand(Hardware::CommandFailure failure);
  // The same for a driver-wide setting the driver did not take, with its own text.
  void ReportFailedSetting(const char* text);
  LRESULT OnRefreshAfterFailure(const Message& m, int id);

  // Undo (MainViewUndo.cpp): a control's message inside its step, the shortcut keys, and
  // the note of an event that may tell of a change made elsewhere (any thread).
  LRESULT HandleControlMessage(const Message& m, const RouteHit& hit);
  // The step's brackets without the view acting (a drag held between its messages).
  void OpenUndoStep();
  void CloseUndoStep();
  // Ends a drag or a run of nudges that holds the step open.
  void EndHeldStep();
  void CreateUndoKeys();
  bool UndoOrRedo(bool undo);
  void NoteUndoEvent(std::uint32_t event, std::uintptr_t wParam, std::intptr_t lParam);

  // Refresh from the unit's events and hot-plug (MainViewEvents.cpp).
  LRESULT OnRateChanged(const Message& m, int id);
  LRESULT OnStreamingChanged(const Message& m, int id);
  LRESULT OnUnitItemChanged(const Message& m, int id);
  LRESULT OnChannelEvent(const Message& m, int id);
  LRESULT OnDigitalItemChanged(const Message& m, int id);
  LRESULT OnMixEvent(const Message& m, int id);
  LRESULT OnDeviceChange(const Message& m, int id);
  void SubscribeToDriver();
  void UnsubscribeFromDriver();

  // Configuration files (MainViewFiles.cpp).
  LRESULT OnLoadButton(const Message& m, int index);
  LRESULT OnSaveButton(const Message& m, int index);
  void AskForConfigFile(bool save);
  LRESULT OnConfigFile(const Message& m, int id);

  // Requests go to the batch of the page change being made, or straight to the control
  // outside one (PageBatch.h).
  void Show(Window* control) { ShowControl(deferHandle_, control); }
  void Hide(Window* control) { HideControl(deferHandle_, control); }
  void Move(Window* control, int left, int top, int right, int bottom) {
    MoveControl(deferHandle_, control, QRect(left, top, right - left, bottom - top));
  }
  template <class T = Window>
  T* Get(Member member, int index = 0) const {
    return controls_.Get<T>(member, index);
  }
  // Runs `body` inside a batch, or inside the running one when a page change is under way.
  template <class F>
  void Batched(F&& body) {
    RunBatched(deferHandle_, this, std::forward<F>(body));
  }

  Button* Tab(int page) const;

  // The fields, in the order the control panel has always declared them.
  PageBatch* deferHandle_ = nullptr;
  Hardware::Devices* devices_ = nullptr;
  std::array<PagePanel*, 5> pages_{};
  FontControl font_;
  int currentPage_ = 0;
  std::array<int, 8> inputTypes_{};
  int meterTimer_ = kNoTimer;
  int qtTimer_ = 0;
  QString pendingConfigPath_;

  ViewControls controls_;
  int setupFailures_ = 0;
  bool built_ = false;
  // The timer stopped while the view was hidden, started again when it shows.
  int pausedTimer_ = kNoTimer;
  // What the rate and front-panel meter selectors read from the directory.
  std::unique_ptr<DevicesAccess> directoryAccess_;

  std::function<void()> helpHook_;
  ConfigFileDialogs* fileDialogs_ = nullptr;
  UnitNotice* notice_ = nullptr;
  bool refreshPending_ = false;
  // The driver whose arrival and removal reports the view hears, and the subscription.
  std::shared_ptr<void> driverSubscription_;
  // The undo histories and the step being recorded (MainViewUndo.cpp).
  struct UndoRecorder;
  std::unique_ptr<UndoRecorder> undo_;
  QAction* undoKeys_ = nullptr;
  QAction* redoKeys_ = nullptr;
};

}  // namespace Calyxon::GUI
