#include <string>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "catalog/files.hpp"
#include "catalog_fixture.hpp"

namespace vorak::catalog::testing {
namespace {

std::string text_of_size(std::size_t size) {
    std::string text(size, 'x');
    for (std::size_t i = 0; i < size; i += 61) text[i] = '\n';
    return text;
}

// The buffer is sized by the file's length; every length reads back whole.
TEST(ReadTextFile, ReadsFilesOfEveryLengthWhole) {
    TempDir dir;
    for (std::size_t size : {0u, 1u, 4095u, 4096u, 4097u, 65536u, 300000u}) {
        const auto path = dir.file("f" + std::to_string(size));
        write_file(path, text_of_size(size));
        auto text = read_text_file(path);
        ASSERT_TRUE(text.ok()) << text.error();
        EXPECT_EQ(*text, text_of_size(size)) << size;
    }
}

// A pipe has no length to size the buffer by: it grows as the text arrives.
TEST(ReadTextFile, ReadsAPipeLongerThanItsFirstBuffer) {
    TempDir dir;
    const auto path = dir.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::string sent = text_of_size(100000);
    std::thread writer([&] { write_file(path, sent); });
    auto text = read_text_file(path);
    writer.join();
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(*text, sent);
}

TEST(ReadTextFile, RefusesTextThatIsNotUtf8AndMissingFiles) {
    TempDir dir;
    write_file(dir.file("bad"), "ok \xff");
    auto bad = read_text_file(dir.file("bad"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), kNotUtf8Description);
    auto missing = read_text_file(dir.file("none"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "No such file or directory");
}

}  // namespace
}  // namespace vorak::catalog::testing
