#include "documents/finalcut_model.h"

namespace documents {
namespace {

using OP = finalcutOption;
constexpr XmlField kOptionFields[] = {xmlText<&OP::Text>(), xmlAttribute<&OP::Value>("value"),
                                      xmlAttribute<&OP::Key>("key")};
constexpr XmlRecordSpec kOption{kOptionFields};

using IO = finalcutImportOptions;
constexpr XmlField kImportOptionsFields[] = {xmlText<&IO::Text>(),
                                             xmlRecord<&IO::Option>("option", kOption)};
constexpr XmlRecordSpec kImportOptions{kImportOptionsFields};

using FO = finalcutFormat;
constexpr XmlField kFormatFields[] = {
    xmlText<&FO::Text>(), xmlAttribute<&FO::ID>("id"),
    xmlAttribute<&FO::FrameDuration>("frameDuration"), xmlAttribute<&FO::Width>("width"),
    xmlAttribute<&FO::Height>("height")};
constexpr XmlRecordSpec kFormat{kFormatFields};

using AS = finalcutAsset;
constexpr XmlField kAssetFields[] = {
    xmlText<&AS::Text>(),
    xmlAttribute<&AS::ID>("id"),
    xmlAttribute<&AS::Src>("src"),
    xmlAttribute<&AS::Format>("format"),
    xmlAttribute<&AS::Duration>("duration"),
    xmlAttribute<&AS::Name>("name"),
    xmlAttribute<&AS::HasAudio>("hasAudio"),
    xmlAttribute<&AS::HasVideo>("hasVideo")};
constexpr XmlRecordSpec kAsset{kAssetFields};

using EF = finalcutEffect;
constexpr XmlField kEffectFields[] = {xmlText<&EF::Text>(), xmlAttribute<&EF::ID>("id"),
                                      xmlAttribute<&EF::Name>("name"),
                                      xmlAttribute<&EF::Uid>("uid")};
constexpr XmlRecordSpec kEffect{kEffectFields};

using RE = finalcutResources;
constexpr XmlField kResourcesFields[] = {
    xmlText<&RE::Text>(), xmlRecord<&RE::Format>("format", kFormat),
    xmlRecord<&RE::Asset>("asset", kAsset), xmlRecord<&RE::Effect>("effect", kEffect)};
constexpr XmlRecordSpec kResources{kResourcesFields};

using TS = finalcutTextStyle;
constexpr XmlField kTextStyleFields[] = {xmlText<&TS::Text>(), xmlAttribute<&TS::Ref>("ref")};
constexpr XmlRecordSpec kTextStyle{kTextStyleFields};

using TX = finalcutText;
constexpr XmlField kTextFields[] = {xmlText<&TX::Text>(),
                                    xmlRecord<&TX::TextStyle>("text-style", kTextStyle)};
constexpr XmlRecordSpec kText{kTextFields};

using SA = finalcutTextStyleAttributes;
constexpr XmlField kStyleAttributesFields[] = {
    xmlText<&SA::Text>(),
    xmlAttribute<&SA::Alignment>("alignment"),
    xmlAttribute<&SA::FontColor>("fontColor"),
    xmlAttribute<&SA::Font>("font"),
    xmlAttribute<&SA::FontSize>("fontSize"),
    xmlAttribute<&SA::LineSpacing>("lineSpacing"),
    xmlAttribute<&SA::Baseline>("baseline"),
    xmlAttribute<&SA::StrokeColor>("strokeColor"),
    xmlAttribute<&SA::StrokeWidth>("strokeWidth")};
constexpr XmlRecordSpec kStyleAttributes{kStyleAttributesFields};

using SD = finalcutTextStyleDef;
constexpr XmlField kStyleDefFields[] = {
    xmlText<&SD::Text>(), xmlAttribute<&SD::ID>("id"),
    xmlRecord<&SD::TextStyle>("text-style", kStyleAttributes)};
constexpr XmlRecordSpec kStyleDef{kStyleDefFields};

using TI = finalcutTitle;
constexpr XmlField kTitleFields[] = {
    xmlText<&TI::Chardata>(),
    xmlAttribute<&TI::Lane>("lane"),
    xmlAttribute<&TI::Name>("name"),
    xmlAttribute<&TI::Ref>("ref"),
    xmlAttribute<&TI::Offset>("offset"),
    xmlAttribute<&TI::Start>("start"),
    xmlAttribute<&TI::Duration>("duration"),
    xmlRecord<&TI::Text>("text", kText),
    xmlRecord<&TI::TextStyleDef>("text-style-def", kStyleDef)};
constexpr XmlRecordSpec kTitle{kTitleFields};

using AC = finalcutAssetClip;
constexpr XmlField kAssetClipFields[] = {
    xmlText<&AC::Text>(),
    xmlAttribute<&AC::Name>("name"),
    xmlAttribute<&AC::Start>("start"),
    xmlAttribute<&AC::Offset>("offset"),
    xmlAttribute<&AC::Duration>("duration"),
    xmlAttribute<&AC::Ref>("ref"),
    xmlRecord<&AC::Title>("title", kTitle)};
constexpr XmlRecordSpec kAssetClip{kAssetClipFields};

using SP = finalcutSpine;
constexpr XmlField kSpineFields[] = {xmlText<&SP::Text>(),
                                     xmlList<&SP::AssetClip>("asset-clip", kAssetClip)};
constexpr XmlRecordSpec kSpine{kSpineFields};

using SE = finalcutSequence;
constexpr XmlField kSequenceFields[] = {
    xmlText<&SE::Text>(), xmlAttribute<&SE::Duration>("duration"),
    xmlAttribute<&SE::Format>("format"), xmlAttribute<&SE::TcStart>("tcStart"),
    xmlRecord<&SE::Spine>("spine", kSpine)};
constexpr XmlRecordSpec kSequence{kSequenceFields};

using PR = finalcutProject;
constexpr XmlField kProjectFields[] = {xmlText<&PR::Text>(), xmlAttribute<&PR::Name>("name"),
                                       xmlRecord<&PR::Sequence>("sequence", kSequence)};
constexpr XmlRecordSpec kProject{kProjectFields};

using EV = finalcutEvent;
constexpr XmlField kEventFields[] = {xmlText<&EV::Text>(),
                                     xmlRecord<&EV::Project>("project", kProject)};
constexpr XmlRecordSpec kEvent{kEventFields};

using LI = finalcutLibrary;
constexpr XmlField kLibraryFields[] = {xmlText<&LI::Text>(), xmlRecord<&LI::Event>("event", kEvent)};
constexpr XmlRecordSpec kLibrary{kLibraryFields};

using RO = finalcutXMLObj;
constexpr XmlField kRootFields[] = {
    xmlText<&RO::Text>(), xmlAttribute<&RO::Version>("version"),
    xmlRecord<&RO::ImportOptions>("import-options", kImportOptions),
    xmlRecord<&RO::Resources>("resources", kResources),
    xmlRecord<&RO::Library>("library", kLibrary)};
constexpr XmlRecordSpec kRoot{kRootFields};

}  // namespace

const XmlRecordSpec& finalcutXMLSpec() { return kRoot; }

}  // namespace documents
