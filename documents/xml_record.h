// Field tables that bind plain record structs to XML.
//
// A document model is a tree of plain structs. Each struct has a table of
// XmlField entries, in the order the writer writes them; each entry binds one
// member to one XML item of the struct's element:
//   xmlText<&R::Text>()                 the element's own character data
//   xmlAttribute<&R::ID>("id")           an attribute
//   xmlChild<&R::Name>("name")           the character data of a child element
//   xmlRecord<&R::Rate>("rate", kRate)   a child element read into a record
//   xmlList<&R::Track>("track", kTrack)  every such child, one record each
// The tables are constant data built at compile time; the reader and writer
// (xml_reader.h, xml_writer.h) walk them. Names are compared exactly.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace documents {

enum class XmlBinding { kText, kAttribute, kChild, kRecord, kList };

struct XmlRecordSpec;

struct XmlField {
  XmlBinding binding;
  std::string_view name;                        // empty for kText
  std::string* (*string)(void* record) = nullptr;  // kText, kAttribute, kChild
  void* (*record)(void* record) = nullptr;      // kRecord: the held record
  void* (*append)(void* record) = nullptr;      // kList: a new last entry
  size_t (*count)(const void* record) = nullptr;          // kList
  void* (*entry)(void* record, size_t index) = nullptr;   // kList
  const XmlRecordSpec* spec = nullptr;          // kRecord, kList
};

struct XmlRecordSpec {
  std::span<const XmlField> fields;
};

namespace xml_detail {

template <class>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
  using Class = C;
};
template <auto M>
using ClassOf = typename MemberOf<decltype(M)>::Class;

template <auto M>
std::string* stringOf(void* r) {
  return &(static_cast<ClassOf<M>*>(r)->*M);
}
template <auto M>
void* recordOf(void* r) {
  return &(static_cast<ClassOf<M>*>(r)->*M);
}
template <auto M>
void* appendTo(void* r) {
  return &(static_cast<ClassOf<M>*>(r)->*M).emplace_back();
}
template <auto M>
size_t countOf(const void* r) {
  return (static_cast<const ClassOf<M>*>(r)->*M).size();
}
template <auto M>
void* entryOf(void* r, size_t i) {
  return &(static_cast<ClassOf<M>*>(r)->*M)[i];
}

}  // namespace xml_detail

template <auto M>
constexpr XmlField xmlText() {
  return {.binding = XmlBinding::kText, .name = {}, .string = &xml_detail::stringOf<M>};
}

template <auto M>
constexpr XmlField xmlAttribute(std::string_view name) {
  return {.binding = XmlBinding::kAttribute, .name = name, .string = &xml_detail::stringOf<M>};
}

template <auto M>
constexpr XmlField xmlChild(std::string_view name) {
  return {.binding = XmlBinding::kChild, .name = name, .string = &xml_detail::stringOf<M>};
}

template <auto M>
constexpr XmlField xmlRecord(std::string_view name, const XmlRecordSpec& spec) {
  return {.binding = XmlBinding::kRecord,
          .name = name,
          .record = &xml_detail::recordOf<M>,
          .spec = &spec};
}

template <auto M>
constexpr XmlField xmlList(std::string_view name, const XmlRecordSpec& spec) {
  return {.binding = XmlBinding::kList,
          .name = name,
          .append = &xml_detail::appendTo<M>,
          .count = &xml_detail::countOf<M>,
          .entry = &xml_detail::entryOf<M>,
          .spec = &spec};
}

}  // namespace documents
