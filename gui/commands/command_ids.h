#pragma once
// Command ids of the frame, the panes' toolbars and the dock panes.

namespace riradevir::cmd {

// Main menu and toolbar.
constexpr int kConnect = 5000;
constexpr int kDisconnect = 5001;
constexpr int kLoadConfig = 32788;
constexpr int kSaveConfig = 32787;
constexpr int kExportSequence = 32802;
constexpr int kExit = 57665;
constexpr int kToggleToolbar = 59392;
constexpr int kCustomize = 35001;
constexpr int kUpdateRegister = 5008;
constexpr int kUpdateAllRegisters = 129;
constexpr int kUpdateFlags = 32794;
constexpr int kFirmwareUpdate = 32799;
constexpr int kDemoMode = 32800;
constexpr int kAbout = 57664;
constexpr int kViewComment = 32784;
constexpr int kResetLayout = 32801;

// Pane toolbars.
constexpr int kModeCombo = 5006;
constexpr int kStart = 5007;
constexpr int kStop = 5107;
constexpr int kAddProfile = 5014;
constexpr int kRemoveProfile = 5015;
constexpr int kSaveRegisterSnapshot = 5020;
constexpr int kCompareRegisterSnapshot = 5021;
constexpr int kClearRegisterComparison = 5022;
constexpr int kPreviousDifference = 5023;
constexpr int kNextDifference = 5024;
constexpr int kRestoreRegisterSnapshot = 5025;

}  // namespace riradevir::cmd

namespace riradevir::pane {

// Dock pane ids; also the object names the docking layout is saved under.
constexpr int kChannel1 = 4003;
constexpr int kChannel2 = 4006;
constexpr int kRegisters = 4004;
constexpr int kOptions = 4007;
constexpr int kRegisterFields = 4008;
constexpr int kSignalView = 4009;
constexpr int kLogView = 4010;

}  // namespace riradevir::pane
