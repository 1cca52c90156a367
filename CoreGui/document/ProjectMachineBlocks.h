#pragma once

#include <QStringView>

class ProjectDocument;
class QXmlStreamReader;
class QXmlStreamWriter;

// The machine set-up a project carries: "CylinderCorrection",
// "GantryRotaryConfig" and "GalvoRotaryConfig". They are not kept in the
// document: a save builds them from the current driver and device (each only
// when it differs from its defaults, the rotary ones only when the device's
// "SaveRotaryConfig" is on), and a read hands them back to the driver.
//
// A file must not change the machine behind the user's back: a read applies
// a block only when the device's "SaveRotaryConfig" is on and the block's
// values are in range; otherwise it says so in the load warnings.

void writeMachineBlocks(QXmlStreamWriter& writer);

// Whether the element the reader stands on is one of the blocks; if so it
// is read to its end and applied as above (noting a rotary switch change in
// the document's rotaryChanged).
bool readMachineBlock(QXmlStreamReader& reader, ProjectDocument& document);

// The current device's "SaveRotaryConfig"; false without a device.
bool saveRotaryConfigEnabled();
