// The document model of a Premiere XML sequence export (root `xmeml`): plain
// records whose fields the table premiereXMLSpec() binds to XML. What the
// model does not hold is dropped on reading; everything it holds is written.
#pragma once

#include <string>
#include <vector>

#include "documents/xml_record.h"

namespace documents {

// The root name that readPremiereXML checks and writePremiereXML writes; a document with another
// root, such as fcpxml, fails to read.
inline constexpr char kPremiereRoot[] = "xmeml";

// Every field is a std::string that keeps the element's text as read, numbers and flags included.
// An absent element leaves the field empty, and it is written empty.
struct premiereRate {
  std::string Text, Timebase, Ntsc;
};

struct premiereSampleCharacteristics {
  std::string Text, Width, Height, Anamorphic, Pixelaspectratio, Fielddominance;
};

// Its only child record is the shared sample characteristics block.
struct premiereFormat {
  std::string Text;
  premiereSampleCharacteristics Samplecharacteristics;
};

// Same layout as premiereFormat, but bound under a file's media video.
struct premiereFileVideo {
  std::string Text;
  premiereSampleCharacteristics Samplecharacteristics;
};

struct premiereFileAudio {
  std::string Text, In, Out, Channelcount, Duration;
};

struct premiereFileMedia {
  std::string Text;
  premiereFileVideo Video;
  premiereFileAudio Audio;
};

// ID comes from an attribute; the other strings come from child elements.
struct premiereFile {
  std::string Text, ID, Name, Pathurl;
  premiereFileMedia Media;
};

struct premiereLink {
  std::string Text, Mediatype, Trackindex, Clipindex, Groupindex;
};

// Holds no effect, so text parameters inside a clip item are not part of the model.
struct premiereClipItem {
  std::string Text, Name, Enabled;
  premiereRate Rate;
  std::string In, Out, Start, End;
  premiereFile File;
  std::vector<premiereLink> Link;
};

// Text is the value element's own text; for a text parameter this is the subtitle that the save
// replaces.
struct premiereValue {
  std::string Text, Horiz, Vert, Alpha, Red, Green, Blue;
};

struct premiereValueEntry {
  std::string Text, Name, Value;
};

struct premiereValueList {
  std::string Text;
  std::vector<premiereValueEntry> Valueentry;
};

// Parameterid and Name decide whether Value.Text counts as an eligible text.
struct premiereParameter {
  std::string Text, Parameterid, Name;
  premiereValue Value;
  std::string Valuemin, Valuemax;
  premiereValueList Valuelist;
};

// Parameter keeps every parameter element of the effect, in document order.
struct premiereEffect {
  std::string Text, Name, Effectid, Effectcategory, Effecttype, Mediatype;
  std::vector<premiereParameter> Parameter;
};

struct premiereSourceTrack {
  std::string Text, Mediatype;
};

// Holds a single Effect, so a second effect element in the same item is read into this one.
struct premiereGeneratorItem {
  std::string Text, ID, Name, Duration;
  premiereRate Rate;
  std::string Start, End, In, Out, Enabled, Anamorphic, Alphatype, Masterclipid;
  premiereEffect Effect;
  premiereSourceTrack Sourcetrack;
};

// Clip items and generator items are held apart, so their interleaving in the upload is not kept.
struct premiereVideoTrack {
  std::string Text;
  std::vector<premiereClipItem> Clipitem;
  std::vector<premiereGeneratorItem> Generatoritem;
};

struct premiereVideo {
  std::string Text;
  premiereFormat Format;
  std::vector<premiereVideoTrack> Track;
};

struct premiereAudioFile {
  std::string Text, ID;
};

struct premiereAudioSourceTrack {
  std::string Text, Mediatype, Trackindex;
};

struct premiereAudioClipItem {
  std::string Text, Name, Enabled, In, Out, Start, End;
  premiereAudioFile File;
  premiereAudioSourceTrack Sourcetrack;
};

struct premiereAudioTrack {
  std::string Text;
  std::vector<premiereAudioClipItem> Clipitem;
};

struct premiereAudio {
  std::string Text, In, Out, Channelcount, Duration;
  std::vector<premiereAudioTrack> Track;
};

struct premiereMedia {
  std::string Text;
  premiereVideo Video;
  premiereAudio Audio;
};

struct premiereSequence {
  std::string Text, ID, Name, Duration;
  premiereRate Rate;
  premiereMedia Media;
};

// XMLName has no entry in the root's field table.
struct premiereXML {
  std::string XMLName;  // the root element's name as read
  std::string Text, Version;
  premiereSequence Sequence;
};

// The table that the reader and writer use for the whole model, from the root down to the leaves.
const XmlRecordSpec& premiereXMLSpec();

}  // namespace documents
