/*
 * Registers the door's flag and its two rotations; the turning itself is done by the "Door" entry
 * of the interaction table, which reads and flips them.
 */
#include "interaction/DoorHandler.h"

#include "engine/core/TypeBuilder.h"

ENGINE_COMPONENT(hushaby::DoorHandler, "DoorHandler", engine::Component) {
  using hushaby::DoorHandler;
  t.Field("isOpen", &DoorHandler::isOpen, "the door counts as open; the scene's value is how it starts");
  t.Field("openRot", &DoorHandler::openRot, "the door's local rotation when open, Euler degrees");
  t.Field("closeRot", &DoorHandler::closeRot, "the door's local rotation when closed, Euler degrees");
}
