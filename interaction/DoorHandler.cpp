#include "interaction/DoorHandler.h"

#include "engine/core/TypeBuilder.h"

ENGINE_COMPONENT(hushaby::DoorHandler, "DoorHandler", engine::Component) {
  using hushaby::DoorHandler;
  t.Field("isOpen", &DoorHandler::isOpen);
  t.Field("openRot", &DoorHandler::openRot);
  t.Field("closeRot", &DoorHandler::closeRot);
}
