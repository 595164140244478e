#include "logic/board_context.h"

#include <atomic>
#include <utility>

#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "logic/usb_link.h"

namespace riradevir {
namespace {

// Contexts other than the default one that are alive now: while there is more than one, the
// event log names the board of each record.
std::atomic<unsigned> liveContexts{0};
std::atomic<unsigned> contextsMade{0};

}  // namespace

TBoardContext::TBoardContext(std::shared_ptr<TUsbBackend> backend)
    : isDefault_(false),
      ordinal_(++contextsMade),
      link_(std::make_shared<TUsbLink>(std::move(backend))) {
  layer_ = std::make_shared<TLayerIO>(link_);
  registers_ = std::make_shared<TRegistersSet>(this);
  wrapper_ = std::make_shared<TIOWrapper>(layer_, registers_);
  ++liveContexts;
}

TBoardContext::TBoardContext(TDefaultTag)
    : isDefault_(true), ordinal_(0), link_(std::make_shared<TUsbLink>(nullptr)) {}

TBoardContext::~TBoardContext() {
  if (!isDefault_) --liveContexts;
  // The wrapper first, then the layer (which closes the link), as the parts depend.
  wrapper_.reset();
  registers_.reset();
  layer_.reset();
  if (isDefault_) {
    // Torn down at exit: objects destroyed after this one may still reach the backend.
    static const auto* kept = new std::shared_ptr<TUsbLink>(link_);
    static_cast<void>(kept);
  }
}

std::shared_ptr<TLayerIO> TBoardContext::LayerShared() {
  std::lock_guard lock(partsMutex_);
  if (!layer_) layer_ = std::make_shared<TLayerIO>(link_);
  return layer_;
}

std::shared_ptr<TRegistersSet> TBoardContext::RegistersShared() {
  std::lock_guard lock(partsMutex_);
  // Kept only once complete: a failed build leaves the part empty for the next call.
  if (!registers_) registers_ = std::make_shared<TRegistersSet>(this);
  return registers_;
}

std::shared_ptr<TIOWrapper> TBoardContext::WrapperShared() {
  {
    std::lock_guard lock(partsMutex_);
    if (wrapper_) return wrapper_;
  }
  auto layer = LayerShared();
  auto registers = RegistersShared();
  std::lock_guard lock(partsMutex_);
  if (!wrapper_) {
    if (isDefault_) StartProgramEventLog();
    wrapper_ = std::make_shared<TIOWrapper>(std::move(layer), std::move(registers));
  }
  return wrapper_;
}

void TBoardContext::SetLogName(const std::string& name) {
  std::lock_guard lock(partsMutex_);
  logName_ = name;
}

std::string TBoardContext::LogName() const {
  std::lock_guard lock(partsMutex_);
  return logName_;
}

std::string TBoardContext::NameForLog() const {
  if (liveContexts.load() < 2) return {};
  std::string name = LogName();
  return name.empty() ? "board " + std::to_string(ordinal_) : name;
}

TBoardContext::TCall::TCall(TBoardContext& context)
    : lock_(context.callMutex_), scope_(context.NameForLog()) {}

void TBoardContext::ResetWrapperForTests() {
  std::shared_ptr<TIOWrapper> dropped;  // destroyed outside the lock: it closes its link
  {
    std::lock_guard lock(partsMutex_);
    dropped = std::move(wrapper_);
  }
}

void TBoardContext::ResetLayerForTests() {
  std::shared_ptr<TLayerIO> dropped;
  {
    std::lock_guard lock(partsMutex_);
    dropped = std::move(layer_);
  }
}

void TBoardContext::ResetRegistersForTests() {
  std::shared_ptr<TRegistersSet> dropped;
  {
    std::lock_guard lock(partsMutex_);
    dropped = std::move(registers_);
  }
}

TBoardContext& DefaultBoardContext() {
  static TBoardContext context{TBoardContext::TDefaultTag{}};
  return context;
}

}  // namespace riradevir
