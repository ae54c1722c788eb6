#pragma once

// A small test harness without the toolkit, for the plain C++ layers that are
// also built for Windows and run under Wine there: the same test source runs
// on both platforms. Each case is a function; tables of cases are loops with a
// named row, so a failure says which row. The program prints one line per case
// and closes with "N passed, N failed"; its exit code is 1 when any case failed.
//
//   PLAIN_TEST(decodesTheStatusBits) { for (auto &row : rows) { PLAIN_ROW(row.name); PLAIN_CHECK_EQ(a, b); } }
//   PLAIN_TEST_MAIN()

#include <cstdio>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace plaintest {

struct Case {
    const char *name;
    void (*run)();
};

inline std::vector<Case> &cases()
{
    static std::vector<Case> all;
    return all;
}

struct Registrar {
    Registrar(const char *name, void (*run)()) { cases().push_back({name, run}); }
};

// Thrown by a failed check to end its case.
struct Failure {
    std::string message;
};

// The table row being checked, named in failure messages.
inline std::string &currentRow()
{
    static std::string row;
    return row;
}

class Row {
public:
    explicit Row(std::string name) : m_previous(currentRow()) { currentRow() = std::move(name); }
    ~Row() { currentRow() = m_previous; }
    Row(const Row &) = delete;
    Row &operator=(const Row &) = delete;

private:
    std::string m_previous;
};

template <typename T>
void show(std::ostream &out, const T &value)
{
    if constexpr (requires { out << value; })
        out << value;
    else
        out << "(a value)";
}

inline void show(std::ostream &out, const std::string &value)
{
    out << '"' << value << '"';
}

template <typename T>
void show(std::ostream &out, const std::vector<T> &values)
{
    out << '{';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out << ", ";
        show(out, values[i]);
    }
    out << '}';
}

template <typename T>
void show(std::ostream &out, const std::optional<T> &value)
{
    if (value)
        show(out, *value);
    else
        out << "(none)";
}

[[noreturn]] inline void fail(const char *file, int line, const std::string &what)
{
    std::ostringstream message;
    message << file << ':' << line << ": ";
    if (!currentRow().empty())
        message << '[' << currentRow() << "] ";
    message << what;
    throw Failure{message.str()};
}

template <typename A, typename B>
void checkEqual(const A &actual, const B &expected, const char *actualText, const char *expectedText, const char *file,
                int line)
{
    if (actual == expected)
        return;
    std::ostringstream what;
    what << actualText << " == " << expectedText << "\n    actual:   ";
    show(what, actual);
    what << "\n    expected: ";
    show(what, expected);
    fail(file, line, what.str());
}

// Runs the cases named on the command line, or all of them.
inline int runAll(int argc, char **argv)
{
    int passed = 0;
    int failed = 0;
    for (const Case &test : cases()) {
        if (argc > 1) {
            bool wanted = false;
            for (int i = 1; i < argc; ++i)
                wanted = wanted || std::string(argv[i]) == test.name;
            if (!wanted)
                continue;
        }
        currentRow().clear();
        try {
            test.run();
            std::printf("PASS   : %s\n", test.name);
            ++passed;
        } catch (const Failure &failure) {
            std::printf("FAIL!  : %s\n    %s\n", test.name, failure.message.c_str());
            ++failed;
        } catch (const std::exception &error) {
            std::printf("FAIL!  : %s\n    exception: %s\n", test.name, error.what());
            ++failed;
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 && passed > 0 ? 0 : 1;
}

} // namespace plaintest

#define PLAIN_TEST(name)                                                                                               \
    static void name();                                                                                                \
    static const plaintest::Registrar name##Registrar(#name, name);                                                    \
    static void name()

#define PLAIN_ROW(name) const plaintest::Row plainRow(name)

#define PLAIN_CHECK(condition)                                                                                         \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            plaintest::fail(__FILE__, __LINE__, #condition);                                                           \
    } while (false)

#define PLAIN_CHECK_EQ(actual, expected)                                                                               \
    plaintest::checkEqual((actual), (expected), #actual, #expected, __FILE__, __LINE__)

#define PLAIN_TEST_MAIN()                                                                                              \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        return plaintest::runAll(argc, argv);                                                                          \
    }
