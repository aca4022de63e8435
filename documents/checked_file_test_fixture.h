// Test fixture: runs each test in a fresh temporary folder that holds an
// empty "work" folder, and puts back the working directory afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace documents {

class WorkDirTest : public testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    char templ[] = "/tmp/kavel_work_XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    std::filesystem::create_directory(dir_ / "work");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void putWorkFile(const std::string& name, const std::string& bytes) {
    std::ofstream("work/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string workFile(const std::string& name) {
    std::ifstream in("work/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

}  // namespace documents
