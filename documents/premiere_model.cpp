/*
 * Binds every premiere record to its XML names through constexpr field tables, each wrapped in an
 * XmlRecordSpec that the reader and writer walk. A table names the specs of its child records, so
 * each spec is defined above the tables that use it, and the root spec kRoot reaches all of them.
 * The order of the entries is the order in which fields are written. An element or attribute with
 * no entry in a table is dropped on reading and never written.
 */
#include "documents/premiere_model.h"

namespace documents {
namespace {

using R = premiereRate;
// Shared by the sequence, the video clip items and the generator items, so every rate reads and
// writes the same two children, timebase and ntsc.
constexpr XmlField kRateFields[] = {
    xmlText<&R::Text>(), xmlChild<&R::Timebase>("timebase"), xmlChild<&R::Ntsc>("ntsc")};
constexpr XmlRecordSpec kRate{kRateFields};

using SC = premiereSampleCharacteristics;
// Used by both kFormat and kFileVideo. All five children are written, empty when the upload had
// none, so every written format and file video carries a full samplecharacteristics block.
constexpr XmlField kSampleFields[] = {
    xmlText<&SC::Text>(),
    xmlChild<&SC::Width>("width"),
    xmlChild<&SC::Height>("height"),
    xmlChild<&SC::Anamorphic>("anamorphic"),
    xmlChild<&SC::Pixelaspectratio>("pixelaspectratio"),
    xmlChild<&SC::Fielddominance>("fielddominance")};
constexpr XmlRecordSpec kSample{kSampleFields};

using FO = premiereFormat;
// In every table the xmlText entry comes first: an element's own text is written before its
// children, as the value element shows with its text ahead of horiz.
constexpr XmlField kFormatFields[] = {
    xmlText<&FO::Text>(), xmlRecord<&FO::Samplecharacteristics>("samplecharacteristics", kSample)};
constexpr XmlRecordSpec kFormat{kFormatFields};

using FV = premiereFileVideo;
// Same single child as kFormat, but reached through a file's media, not through the sequence's
// video.
constexpr XmlField kFileVideoFields[] = {
    xmlText<&FV::Text>(), xmlRecord<&FV::Samplecharacteristics>("samplecharacteristics", kSample)};
constexpr XmlRecordSpec kFileVideo{kFileVideoFields};

using FA = premiereFileAudio;
// The same four children as the sequence audio, but with no track list, because a file's audio
// holds no clips.
constexpr XmlField kFileAudioFields[] = {
    xmlText<&FA::Text>(),
    xmlChild<&FA::In>("in"),
    xmlChild<&FA::Out>("out"),
    xmlChild<&FA::Channelcount>("channelcount"),
    xmlChild<&FA::Duration>("duration")};
constexpr XmlRecordSpec kFileAudio{kFileAudioFields};

using FM = premiereFileMedia;
// A file's media holds exactly one video record and one audio record, both written even when
// absent from the upload.
constexpr XmlField kFileMediaFields[] = {xmlText<&FM::Text>(),
                                         xmlRecord<&FM::Video>("video", kFileVideo),
                                         xmlRecord<&FM::Audio>("audio", kFileAudio)};
constexpr XmlRecordSpec kFileMedia{kFileMediaFields};

using FI = premiereFile;
// The id is an attribute and is written even when empty: a clip item whose file had no id writes
// file id="".
constexpr XmlField kFileFields[] = {
    xmlText<&FI::Text>(),       xmlAttribute<&FI::ID>("id"),
    xmlChild<&FI::Name>("name"), xmlChild<&FI::Pathurl>("pathurl"),
    xmlRecord<&FI::Media>("media", kFileMedia)};
constexpr XmlRecordSpec kFile{kFileFields};

using LI = premiereLink;
// Link is a list under the clip item, so every link element is kept, each with these four
// children.
constexpr XmlField kLinkFields[] = {
    xmlText<&LI::Text>(),
    xmlChild<&LI::Mediatype>("mediatype"),
    xmlChild<&LI::Trackindex>("trackindex"),
    xmlChild<&LI::Clipindex>("clipindex"),
    xmlChild<&LI::Groupindex>("groupindex")};
constexpr XmlRecordSpec kLink{kLinkFields};

using CI = premiereClipItem;
// This table has no id attribute and no effect. A video clip item therefore loses its id on
// writing, and any text parameter inside it is never read, so only generator items give subtitles.
constexpr XmlField kClipItemFields[] = {
    xmlText<&CI::Text>(),          xmlChild<&CI::Name>("name"),
    xmlChild<&CI::Enabled>("enabled"), xmlRecord<&CI::Rate>("rate", kRate),
    xmlChild<&CI::In>("in"),       xmlChild<&CI::Out>("out"),
    xmlChild<&CI::Start>("start"), xmlChild<&CI::End>("end"),
    xmlRecord<&CI::File>("file", kFile), xmlList<&CI::Link>("link", kLink)};
constexpr XmlRecordSpec kClipItem{kClipItemFields};

using VA = premiereValue;
// For a text parameter, Text is the subtitle itself; the position and colour children follow it
// when written.
constexpr XmlField kValueFields[] = {
    xmlText<&VA::Text>(),        xmlChild<&VA::Horiz>("horiz"), xmlChild<&VA::Vert>("vert"),
    xmlChild<&VA::Alpha>("alpha"), xmlChild<&VA::Red>("red"),   xmlChild<&VA::Green>("green"),
    xmlChild<&VA::Blue>("blue")};
constexpr XmlRecordSpec kValue{kValueFields};

using VE = premiereValueEntry;
// Here the child "value" is plain text, not the kValue record, because a value entry's value has
// no children of its own.
constexpr XmlField kValueEntryFields[] = {
    xmlText<&VE::Text>(), xmlChild<&VE::Name>("name"), xmlChild<&VE::Value>("value")};
constexpr XmlRecordSpec kValueEntry{kValueEntryFields};

using VL = premiereValueList;
// A value list with no entries writes as an empty valuelist element.
constexpr XmlField kValueListFields[] = {
    xmlText<&VL::Text>(), xmlList<&VL::Valueentry>("valueentry", kValueEntry)};
constexpr XmlRecordSpec kValueList{kValueListFields};

using PA = premiereParameter;
// parameterid and name are the two children that premiereEligibleTexts matches. Attributes on
// parameter, such as authoringApp, have no entry and are dropped.
constexpr XmlField kParameterFields[] = {
    xmlText<&PA::Text>(),
    xmlChild<&PA::Parameterid>("parameterid"),
    xmlChild<&PA::Name>("name"),
    xmlRecord<&PA::Value>("value", kValue),
    xmlChild<&PA::Valuemin>("valuemin"),
    xmlChild<&PA::Valuemax>("valuemax"),
    xmlRecord<&PA::Valuelist>("valuelist", kValueList)};
constexpr XmlRecordSpec kParameter{kParameterFields};

using EF = premiereEffect;
// Every parameter element is collected into one list. Since the generator item holds its effect as
// a single record, the parameters of repeated effect elements end up in this one list, in document
// order.
constexpr XmlField kEffectFields[] = {
    xmlText<&EF::Text>(),
    xmlChild<&EF::Name>("name"),
    xmlChild<&EF::Effectid>("effectid"),
    xmlChild<&EF::Effectcategory>("effectcategory"),
    xmlChild<&EF::Effecttype>("effecttype"),
    xmlChild<&EF::Mediatype>("mediatype"),
    xmlList<&EF::Parameter>("parameter", kParameter)};
constexpr XmlRecordSpec kEffect{kEffectFields};

using ST = premiereSourceTrack;
constexpr XmlField kSourceTrackFields[] = {xmlText<&ST::Text>(),
                                           xmlChild<&ST::Mediatype>("mediatype")};
constexpr XmlRecordSpec kSourceTrack{kSourceTrackFields};

using GI = premiereGeneratorItem;
// Keeps its id attribute, unlike the clip items. The effect is one record, so a second effect
// element is read into the first, and it is written once.
constexpr XmlField kGeneratorItemFields[] = {
    xmlText<&GI::Text>(),
    xmlAttribute<&GI::ID>("id"),
    xmlChild<&GI::Name>("name"),
    xmlChild<&GI::Duration>("duration"),
    xmlRecord<&GI::Rate>("rate", kRate),
    xmlChild<&GI::Start>("start"),
    xmlChild<&GI::End>("end"),
    xmlChild<&GI::In>("in"),
    xmlChild<&GI::Out>("out"),
    xmlChild<&GI::Enabled>("enabled"),
    xmlChild<&GI::Anamorphic>("anamorphic"),
    xmlChild<&GI::Alphatype>("alphatype"),
    xmlChild<&GI::Masterclipid>("masterclipid"),
    xmlRecord<&GI::Effect>("effect", kEffect),
    xmlRecord<&GI::Sourcetrack>("sourcetrack", kSourceTrack)};
constexpr XmlRecordSpec kGeneratorItem{kGeneratorItemFields};

using VT = premiereVideoTrack;
// Clip items and generator items are two separate lists, so all clip items are written before all
// generator items, whatever their order in the upload. Other children of a track, such as
// transitionitem, are dropped.
constexpr XmlField kVideoTrackFields[] = {
    xmlText<&VT::Text>(), xmlList<&VT::Clipitem>("clipitem", kClipItem),
    xmlList<&VT::Generatoritem>("generatoritem", kGeneratorItem)};
constexpr XmlRecordSpec kVideoTrack{kVideoTrackFields};

using VI = premiereVideo;
// A single format record, then every track as a list.
constexpr XmlField kVideoFields[] = {xmlText<&VI::Text>(),
                                     xmlRecord<&VI::Format>("format", kFormat),
                                     xmlList<&VI::Track>("track", kVideoTrack)};
constexpr XmlRecordSpec kVideo{kVideoFields};

using AF = premiereAudioFile;
// Only the id attribute: an audio clip's file is written as an element with that id and nothing
// inside.
constexpr XmlField kAudioFileFields[] = {xmlText<&AF::Text>(), xmlAttribute<&AF::ID>("id")};
constexpr XmlRecordSpec kAudioFile{kAudioFileFields};

using AS = premiereAudioSourceTrack;
constexpr XmlField kAudioSourceTrackFields[] = {xmlText<&AS::Text>(),
                                                xmlChild<&AS::Mediatype>("mediatype"),
                                                xmlChild<&AS::Trackindex>("trackindex")};
constexpr XmlRecordSpec kAudioSourceTrack{kAudioSourceTrackFields};

using AC = premiereAudioClipItem;
// Audio clip items have their own table, with no rate and no id attribute, so they lose their id
// on writing, and their file is the id-only kAudioFile.
constexpr XmlField kAudioClipItemFields[] = {
    xmlText<&AC::Text>(),        xmlChild<&AC::Name>("name"),
    xmlChild<&AC::Enabled>("enabled"), xmlChild<&AC::In>("in"),
    xmlChild<&AC::Out>("out"),   xmlChild<&AC::Start>("start"),
    xmlChild<&AC::End>("end"),   xmlRecord<&AC::File>("file", kAudioFile),
    xmlRecord<&AC::Sourcetrack>("sourcetrack", kAudioSourceTrack)};
constexpr XmlRecordSpec kAudioClipItem{kAudioClipItemFields};

using AT = premiereAudioTrack;
// The audio track holds only clip items; it has no generator items, so no subtitle comes from
// audio.
constexpr XmlField kAudioTrackFields[] = {xmlText<&AT::Text>(),
                                          xmlList<&AT::Clipitem>("clipitem", kAudioClipItem)};
constexpr XmlRecordSpec kAudioTrack{kAudioTrackFields};

using AU = premiereAudio;
// The sequence's audio adds a track list to the same four children that a file's audio has.
constexpr XmlField kAudioFields[] = {
    xmlText<&AU::Text>(),
    xmlChild<&AU::In>("in"),
    xmlChild<&AU::Out>("out"),
    xmlChild<&AU::Channelcount>("channelcount"),
    xmlChild<&AU::Duration>("duration"),
    xmlList<&AU::Track>("track", kAudioTrack)};
constexpr XmlRecordSpec kAudio{kAudioFields};

using ME = premiereMedia;
// The media holds one video record and one audio record; the subtitles are reached only through
// the video record.
constexpr XmlField kMediaFields[] = {xmlText<&ME::Text>(), xmlRecord<&ME::Video>("video", kVideo),
                                     xmlRecord<&ME::Audio>("audio", kAudio)};
constexpr XmlRecordSpec kMedia{kMediaFields};

using SE = premiereSequence;
// The id attribute is kept. Other attributes, such as explodedTracks, and unlisted children, such
// as uuid, are dropped.
constexpr XmlField kSequenceFields[] = {
    xmlText<&SE::Text>(),
    xmlAttribute<&SE::ID>("id"),
    xmlChild<&SE::Name>("name"),
    xmlChild<&SE::Duration>("duration"),
    xmlRecord<&SE::Rate>("rate", kRate),
    xmlRecord<&SE::Media>("media", kMedia)};
constexpr XmlRecordSpec kSequence{kSequenceFields};

using RO = premiereXML;
// version is the root's only attribute. The root's own name is not a field in this table; the
// callers pass kPremiereRoot.
constexpr XmlField kRootFields[] = {xmlText<&RO::Text>(), xmlAttribute<&RO::Version>("version"),
                                    xmlRecord<&RO::Sequence>("sequence", kSequence)};
constexpr XmlRecordSpec kRoot{kRootFields};

}  // namespace

// Returns a reference to the one constant table, which lives for the whole program, so nothing is
// built or copied per call.
const XmlRecordSpec& premiereXMLSpec() { return kRoot; }

}  // namespace documents
