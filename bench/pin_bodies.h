// The bodies of the pin board, made by our kernel layer.
#pragma once

#include "bench/pin_board.h"
#include "platform/kernel/construct.h"

inline ObxBODY Plate(const PinBoard& board) {
  ObxBODY plate;
  (void)obx::make_bbox_body({{0, 0, 0}, {board.Side(), board.Side(), PinBoard::kThickness}}, plate,
                            {});
  return plate;
}

inline ObxBODY Pin(const PinBoard& board, const ZuGeVector3d& place = {}) {
  ObxBODY pin;
  (void)obx::make_cylinder(ZuGePoint3d() + place, {0, 0, PinBoard::kPinHeight}, board.pin_radius,
                           pin, {});
  return pin;
}
