// The panel's names on the session bus, written once for every program that serves or
// calls them: the panel (automation, the single-instance hand-over, the simulator's demo
// controls), calyxon-ctl (which speaks libdbus) and the benchmarks. Qt-free.
#pragma once

namespace Calyxon::BusNames {

// The panel's service: owning it is the single-instance lock.
inline constexpr char kService[] = "com.veltrane.Calyxon";
// The class factory.
inline constexpr char kServerPath[] = "/com/veltrane/Calyxon";
inline constexpr char kServerInterface[] = "com.veltrane.Calyxon.Server";
// A DeviceManager that belongs to no client, for one-shot shell calls (busctl, gdbus)
// that cannot keep an object of their own between two commands.
inline constexpr char kSharedManagerPath[] = "/com/veltrane/Calyxon/DeviceManager";
// Objects made by CreateObject: this prefix and a number.
inline constexpr char kObjectPathPrefix[] = "/com/veltrane/Calyxon/Object/";
inline constexpr char kDeviceManagerProgId[] = "Calyxon.DeviceManager";
inline constexpr char kApplicationProgId[] = "Calyxon.Application";
inline constexpr char kDeviceManagerInterface[] = "com.veltrane.Calyxon.DeviceManager";
inline constexpr char kApplicationInterface[] = "com.veltrane.Calyxon.Application";
// A method that does nothing, beside DeviceManager: the floor of a call's cost.
inline constexpr char kDiagnosticsInterface[] = "com.veltrane.Calyxon.Diagnostics";

// Named snapshots of the selected unit, served on the server object's path beside the
// class factory; each refusal is an error of this prefix and the refusal's name.
inline constexpr char kSnapshotsInterface[] = "com.veltrane.Calyxon.Snapshots";
inline constexpr char kSnapshotsErrorPrefix[] = "com.veltrane.Calyxon.Snapshots.Error.";

// The single-instance hand-over.
inline constexpr char kInstancePath[] = "/com/veltrane/Calyxon/Instance";
inline constexpr char kInstanceInterface[] = "com.veltrane.Calyxon.Instance";

// The simulator's demo controls, served while the panel runs on the simulated driver.
inline constexpr char kSimulatorService[] = "com.veltrane.Calyxon.Simulator";
inline constexpr char kSimulatorPath[] = "/com/veltrane/Calyxon/Simulator";
inline constexpr char kSimulatorInterface[] = "com.veltrane.Calyxon.Simulator";

}  // namespace Calyxon::BusNames
