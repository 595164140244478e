#pragma once
// One board, one object graph: the board's USB link (its backend, the lock around its
// transfers, the demonstration flag), the layer over that link, the register set whose
// registers talk through that layer, and the wrapper over both. Everything below the faces
// receives these explicitly; a process may hold any number of contexts, each working its
// own board, on threads of their own.
//
// The accessors of the single instances (GetIOWrapper, GetRegistersSet, GetLayerIO,
// GetUsbBackend, EmulationMode and the Usb* device operations) are views of the default
// context, which the window and the command-line program work through.

#include <memory>
#include <mutex>
#include <string>

#include "eventlog/log_board.h"
#include "logic/layer_source.h"
#include "logic/usb_backend.h"

namespace riradevir {

class TIOWrapper;
class TLayerIO;
class TRegistersSet;
class TUsbLink;

class TBoardContext final : public TLayerSource {
 public:
  // A context of its own over `backend` (null: a backend that finds no boards), with every
  // part built at once.
  explicit TBoardContext(std::shared_ptr<TUsbBackend> backend);
  ~TBoardContext();
  TBoardContext(const TBoardContext&) = delete;
  TBoardContext& operator=(const TBoardContext&) = delete;

  TUsbLink& Link() { return *link_; }
  // A context of its own keeps its parts for life, so its registers reach the layer without a
  // lock; the default context's may be rebuilt by the test hooks.
  TLayerIO& Layer() override { return isDefault_ ? *LayerShared() : *layer_; }
  TRegistersSet& Registers() { return *RegistersShared(); }
  TIOWrapper& Wrapper() { return *WrapperShared(); }
  std::shared_ptr<TLayerIO> LayerShared();
  std::shared_ptr<TRegistersSet> RegistersShared();
  std::shared_ptr<TIOWrapper> WrapperShared();

  // What the event log calls this board while more than one context is alive (the board's
  // serial number, say); empty: "board N" by the order the contexts were made.
  void SetLogName(const std::string& name);
  std::string LogName() const;

  // Held by a face around each call that works the board: the board's own call lock, so that
  // calls on one board run one after another while other boards go on, and the board's name
  // on the event log's records of this thread while more than one board is open.
  class TCall {
   public:
    explicit TCall(TBoardContext& context);

   private:
    std::unique_lock<std::mutex> lock_;
    TLogBoardScope scope_;
  };

  // Test hooks of the default context: drop one part, so that the next use builds it anew.
  // The wrapper keeps the layer and the register set it was built with.
  void ResetWrapperForTests();
  void ResetLayerForTests();
  void ResetRegistersForTests();

 private:
  struct TDefaultTag {};
  friend TBoardContext& DefaultBoardContext();
  // The default context: its parts are built when first asked for, and its wrapper sets up
  // the event log ("Events.log") as the program's first board does.
  explicit TBoardContext(TDefaultTag);

  std::string NameForLog() const;

  const bool isDefault_;
  const unsigned ordinal_;
  std::shared_ptr<TUsbLink> link_;
  mutable std::mutex partsMutex_;
  std::shared_ptr<TLayerIO> layer_;
  std::shared_ptr<TRegistersSet> registers_;
  std::shared_ptr<TIOWrapper> wrapper_;
  std::string logName_;
  std::mutex callMutex_;
};

// The context of the program's one board (the window, the command-line program, tests).
// Never destroyed: objects torn down at exit may still reach it.
TBoardContext& DefaultBoardContext();

}  // namespace riradevir
