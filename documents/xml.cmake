# The XML record mapping and the two XML document kinds (Premiere, Final Cut).
# Included by CMakeLists.txt beside it.
list(APPEND DOCUMENTS_SOURCES
  finalcut.cpp
  finalcut_model.cpp
  keep_xml.cpp
  premiere.cpp
  premiere_model.cpp
  xml_document.cpp
  xml_reader.cpp
  xml_text.cpp
  xml_writer.cpp)
list(APPEND DOCUMENTS_TESTS
  finalcut_test.cpp
  premiere_test.cpp
  xml_corpus_test.cpp
  xml_reader_test.cpp
  xml_text_test.cpp
  xml_writer_test.cpp)
