// The image commands: Trace Image and Convert to Bitmap (imaging/).
#include "commands/Commands.h"

#include "canvas/SelectionSummary.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "imaging/ConvertToBitmap.h"
#include "imaging/TraceImage.h"

namespace {

using C = const AppContext&;

void traceSelectedImage(AppContext& context)
{
    traceImage(context, traceableSelection(context));
}

} // namespace

QList<CommandRow> imageCommands()
{
    return {
        // The handler acts only on an image with pixels.
        {"actionTrace_Image", traceSelectedImage,
         [](C c) { return oneSelectedAndToolAllows(c) && selectionSummary(c).allBitmaps[0]; }},
        {"actionConvert_to_Bitmap", convertToBitmap,
         [](C c) { return selectionSummary(c).anyNonBitmap && toolAllowsCommands(c); }},
    };
}
