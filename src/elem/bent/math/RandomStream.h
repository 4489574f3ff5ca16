#pragma once

namespace bent {

// R250 shift-register generator (Kirkpatrick and Stoll). Every stream starts
// from a fixed table, so a run from power-on repeats its draws.
class RandomStream {
public:
    static constexpr int kWords = 250;

    // A fresh seed mixed from the hot-bits stream and a private generator:
    // two default streams differ, and the same ones repeat on every run.
    RandomStream();
    explicit RandomStream(const unsigned int* seed);

    // Takes kWords words, then makes 32 of them linearly independent.
    void initSeed(const unsigned int* seed);
    void initSeedIndex(unsigned long long n);
    unsigned int uniform32u();

    unsigned int getIndex() const { return m_index; }

private:
    unsigned int m_words[kWords];
    unsigned int m_index;
};

// The default stream feeds rrand and irand; the main loop swaps in a stream
// of its own while drawing. Returns the previous one.
RandomStream* setDefaultRandomStream(RandomStream* s);
// Moves the default stream's index by the console clock.
void seedRand();

// max * r with r in [0, 1] from one draw.
float rrand(float max);
float rrand(float min, float max);
unsigned int irand();
// 0 to n - 1 (0 for n = 0).
unsigned int irand(unsigned int n);
// a to b - 1 (a when b = a).
int irand(int a, int b);

}  // namespace bent
