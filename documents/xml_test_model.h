// A small record model for the mapping tests: every binding once.
//   <doc version="">          Root
//     <box id="">              Box (record)
//       <name/>                string child
//       <leaf kind=""><note/></leaf>   record
//       <item kind=""><note/></item>   list
#pragma once

#include <string>
#include <vector>

#include "documents/xml_record.h"

namespace documents::testing_model {

struct LeafRecord {
  std::string Text, Kind, Note;
};

struct BoxRecord {
  std::string Text, ID, Name;
  LeafRecord Leaf;
  std::vector<LeafRecord> Item;
};

struct Root {
  std::string Text, Version;
  BoxRecord Box;
};

constexpr XmlField kLeafFields[] = {xmlText<&LeafRecord::Text>(), xmlAttribute<&LeafRecord::Kind>("kind"),
                                    xmlChild<&LeafRecord::Note>("note")};
constexpr XmlRecordSpec kLeaf{kLeafFields};

constexpr XmlField kBoxFields[] = {xmlText<&BoxRecord::Text>(), xmlAttribute<&BoxRecord::ID>("id"),
                                   xmlChild<&BoxRecord::Name>("name"),
                                   xmlRecord<&BoxRecord::Leaf>("leaf", kLeaf),
                                   xmlList<&BoxRecord::Item>("item", kLeaf)};
constexpr XmlRecordSpec kBox{kBoxFields};

constexpr XmlField kRootFields[] = {xmlText<&Root::Text>(), xmlAttribute<&Root::Version>("version"),
                                    xmlRecord<&Root::Box>("box", kBox)};
constexpr XmlRecordSpec kRoot{kRootFields};

}  // namespace documents::testing_model
