#pragma once
// A scratch folder made with mkdtemp and removed with everything in it.

#include <string>

namespace velarion::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes `bytes` to the named file and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Creates an empty file and returns its path.
    std::string Touch(const std::string& name) const { return Write(name, ""); }

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);

} // namespace velarion::test
