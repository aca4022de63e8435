// The document model of a Final Cut XML project (root `fcpxml`): plain records
// whose fields the table finalcutXMLSpec() binds to XML. Most values are
// attributes; the spine's asset clips are the only list. What the model does
// not hold is dropped on reading; everything it holds is written.
#pragma once

#include <string>
#include <vector>

#include "documents/xml_record.h"

namespace documents {

inline constexpr char kFinalcutRoot[] = "fcpxml";

struct finalcutOption {
  std::string Text, Value, Key;
};

struct finalcutImportOptions {
  std::string Text;
  finalcutOption Option;
};

struct finalcutFormat {
  std::string Text, ID, FrameDuration, Width, Height;
};

struct finalcutAsset {
  std::string Text, ID, Src, Format, Duration, Name, HasAudio, HasVideo;
};

struct finalcutEffect {
  std::string Text, ID, Name, Uid;
};

struct finalcutResources {
  std::string Text;
  finalcutFormat Format;
  finalcutAsset Asset;
  finalcutEffect Effect;
};

struct finalcutTextStyle {  // the run inside a title's text
  std::string Text, Ref;
};

struct finalcutText {
  std::string Text;
  finalcutTextStyle TextStyle;
};

struct finalcutTextStyleAttributes {  // the text-style inside a text-style-def
  std::string Text, Alignment, FontColor, Font, FontSize, LineSpacing, Baseline, StrokeColor,
      StrokeWidth;
};

struct finalcutTextStyleDef {
  std::string Text, ID;
  finalcutTextStyleAttributes TextStyle;
};

struct finalcutTitle {
  std::string Chardata, Lane, Name, Ref, Offset, Start, Duration;
  finalcutText Text;
  finalcutTextStyleDef TextStyleDef;
};

struct finalcutAssetClip {
  std::string Text, Name, Start, Offset, Duration, Ref;
  finalcutTitle Title;
};

struct finalcutSpine {
  std::string Text;
  std::vector<finalcutAssetClip> AssetClip;
};

struct finalcutSequence {
  std::string Text, Duration, Format, TcStart;
  finalcutSpine Spine;
};

struct finalcutProject {
  std::string Text, Name;
  finalcutSequence Sequence;
};

struct finalcutEvent {
  std::string Text;
  finalcutProject Project;
};

struct finalcutLibrary {
  std::string Text;
  finalcutEvent Event;
};

struct finalcutXMLObj {
  std::string XMLName;  // the root element's name as read
  std::string Text, Version;
  finalcutImportOptions ImportOptions;
  finalcutResources Resources;
  finalcutLibrary Library;
};

const XmlRecordSpec& finalcutXMLSpec();

}  // namespace documents
