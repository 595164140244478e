#pragma once
// Where the registers of a set find the layer they talk through: their board context's layer
// as it is at the moment of the call (board_context.h).

namespace riradevir {

class TLayerIO;

class TLayerSource {
 public:
  virtual TLayerIO& Layer() = 0;

 protected:
  ~TLayerSource() = default;
};

}  // namespace riradevir
