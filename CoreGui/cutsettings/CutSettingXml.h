#pragma once

class CutSetting;
class QXmlStreamReader;

// Reads a "CutSetting" or "CutSetting_Img" element to its end. With a target
// (constructed or reset by the caller) the element is read into it. Without
// one it goes into the global layer tables by its "index" ("CutSetting_Img"
// into the image table): that entry is reset and overwritten; an element whose
// index names no entry changes nothing. Problems go to ProjectLoadWarnings.
void readCutSettingXml(QXmlStreamReader& reader, CutSetting* target = nullptr);
