#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace bent {

// BSD semantics: always terminate (size > 0), return the length tried for.
unsigned int strlcpy(char* dst, const char* src, unsigned int size);
unsigned int strlcat(char* dst, const char* src, unsigned int size);

// A string of at most N - 1 characters kept inline, with no heap use.
template <unsigned int N>
class FString {
    static_assert(N > 0, "FString needs room for its terminator");

public:
    FString() { m_str[0] = '\0'; }
    FString(const char* s) { assign(s); }
    FString(const FString& other) = default;
    template <unsigned int M>
    FString(const FString<M>& other) {
        assign(other.c_str());
    }

    FString& operator=(const FString& other) = default;
    FString& operator=(const char* s) {
        assign(s);
        return *this;
    }
    template <unsigned int M>
    FString& operator=(const FString<M>& other) {
        assign(other.c_str());
        return *this;
    }

    // Returns the length the whole text would have had.
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list ap;
        va_start(ap, format);
        int n = vprintf(format, ap);
        va_end(ap);
        return n;
    }
    int vprintf(const char* format, va_list args) {
        int n = std::vsnprintf(m_str, N, format, args);
        // vsnprintf may leave nothing on an encoding error; keep a valid string.
        if (n < 0) m_str[0] = '\0';
        m_str[N - 1] = '\0';
        return n;
    }

    operator const char*() const { return m_str; }
    const char* c_str() const { return m_str; }
    char* data() { return m_str; }
    unsigned int length() const { return static_cast<unsigned int>(std::strlen(m_str)); }
    bool empty() const { return m_str[0] == '\0'; }
    static constexpr unsigned int capacity() { return N; }

    bool operator<(const FString& o) const { return std::strcmp(m_str, o.m_str) < 0; }
    // Compare contents, never the addresses the implicit conversion would give.
    bool operator==(const char* s) const { return s && std::strcmp(m_str, s) == 0; }
    bool operator!=(const char* s) const { return !(*this == s); }
    template <unsigned int M>
    bool operator==(const FString<M>& o) const {
        return std::strcmp(m_str, o.c_str()) == 0;
    }
    template <unsigned int M>
    bool operator!=(const FString<M>& o) const {
        return !(*this == o);
    }

private:
    void assign(const char* s) {
        if (s == nullptr) {
            m_str[0] = '\0';
            return;
        }
        if (s == m_str) return;
        strlcpy(m_str, s, N);
    }

    char m_str[N];
};

template <unsigned int N>
FString<N> operator+(const FString<N>& a, const char* s) {
    FString<N> r(a);
    if (s != nullptr) strlcat(r.data(), s, N);
    return r;
}

// A wide string of at most N - 1 characters kept inline; longer texts are
// cut.
template <unsigned int N>
class FWString {
    static_assert(N > 0, "FWString needs room for its terminator");

public:
    FWString() { m_str[0] = L'\0'; }
    FWString(const wchar_t* s) { *this = s; }
    FWString& operator=(const wchar_t* s) {
        unsigned int n = 0;
        if (s != nullptr)
            for (; n < N - 1 && s[n] != L'\0'; ++n) m_str[n] = s[n];
        m_str[n] = L'\0';
        return *this;
    }
    const wchar_t* c_str() const { return m_str; }
    wchar_t* data() { return m_str; }
    unsigned int length() const {
        unsigned int n = 0;
        while (m_str[n] != L'\0') ++n;
        return n;
    }
    static constexpr unsigned int capacity() { return N; }

private:
    wchar_t m_str[N];
};

// Formatting onto growable strings, whole whatever the length.
void stringvaprintf(std::string* out, const char* format, va_list args);
void stringaprintf(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void stringprintf(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void stringvprintf(std::string* out, const char* format, va_list args);
std::string stringprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string stringvprintf(const char* format, va_list args);

std::string tolower(const std::string& s);
std::string toupper(const std::string& s);

}  // namespace bent
