/*
 * Builds, per command number, the operation the command frame runs without asking for parameters;
 * each number in kDialogFreeCommands has a case here, and any other number gets nullptr.
 */
#include "imaging/dialog_free_commands.h"

#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "imaging/tone_operations.h"

std::unique_ptr<PixelProcess> MakeDialogFreeOperation(int command) {
  switch (command) {
    case 19001:
      return MakeInvert();
    case 19010:
      return MakeGrey();
    case 19017:
      return MakePseudoColour();
    case 19011:
      return MakeAutoLevels();
    case 19012:
      return MakeAutoContrast();
    case 19013:
      return MakeAutoColour();
    case 19008:
      return MakeFlip();
    case 19009:
      return MakeMirror();
    case 19042:
      return MakeRotate90();
    case 19043:
      return MakeRotate270();
    case 19054:
      return MakeLowPass();
    case 19055:
      return MakeAntiAlias();
    case 19014:
      return MakeMedian();
    case 19051:
      // The centre weight s + 8 stands against eight −1 taps, divided by s, so a flat area keeps
      // its value and a smaller s sharpens harder.
      return MakeSharpen(14);
    case 19052:
      return MakeSharpen(8);
    case 19053:
      return MakeSharpen(4);
    default:
      return nullptr;
  }
}
