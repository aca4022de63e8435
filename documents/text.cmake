# Upload decoding, the tag stripper, SRT and SMI documents, and the pieces the
# savers share. Included by CMakeLists.txt beside it.
list(APPEND DOCUMENTS_SOURCES
  checked_file.cpp
  decode.cpp
  encode.cpp
  euc_kr_index.cpp
  keep_smi.cpp
  keep_splice.cpp
  keep_srt.cpp
  markup_case.cpp
  save_json.cpp
  smi.cpp
  smi_procs.cpp
  srt.cpp
  srt_procs.cpp
  tag_stripper.cpp
  text_diff.cpp)
list(APPEND DOCUMENTS_TESTS
  checked_file_test.cpp
  decode_test.cpp
  encode_test.cpp
  keep_form_test.cpp
  save_json_test.cpp
  smi_test.cpp
  srt_test.cpp
  tag_stripper_test.cpp)
