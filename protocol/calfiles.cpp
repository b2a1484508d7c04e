#include "protocol/calfiles.h"

#include <cctype>

namespace {

int skip_space(FILE *file)
{
    int c;
    do
        c = std::fgetc(file);
    while (c != EOF && std::isspace(c));
    return c;
}

// A white-space delimited word ("%s"); false at the end of the file.
bool read_word(FILE *file, std::string &word)
{
    word.clear();
    int c = skip_space(file);
    if (c == EOF)
        return false;
    while (c != EOF && !std::isspace(c)) {
        word.push_back(static_cast<char>(c));
        c = std::fgetc(file);
    }
    if (c != EOF)
        std::ungetc(c, file);
    return true;
}

} // namespace

std::vector<std::string> read_names_cal(FILE *file)
{
    std::vector<std::string> addresses;
    std::string word;
    while (read_word(file, word))
        addresses.push_back(word);
    return addresses;
}

bool write_names_line(FILE *file, std::string_view address)
{
    return std::fprintf(file, "%.*s\n", static_cast<int>(address.size()), address.data()) > 0;
}

std::string own_address(std::string_view user_id, std::string_view host_name)
{
    std::string address(user_id);
    address += '@';
    address += host_name;
    return address;
}

bool read_auth_line(FILE *file, auth_line &line)
{
    if (!read_word(file, line.userid))
        return false;
    int c = skip_space(file);
    line.access = c == EOF ? '\0' : static_cast<char>(c);
    // The "\n" of the format: white space up to the next entry.
    c = skip_space(file);
    if (c != EOF)
        std::ungetc(c, file);
    return true;
}

bool write_auth_line(FILE *file, std::string_view userid, char access)
{
    return std::fprintf(file, "%.*s %c\n", static_cast<int>(userid.size()), userid.data(), access) > 0;
}

bool same_user(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
