// The texts that main prints of its own: the banner, the usage text and the
// answers to --help and --version.
#pragma once

#include <cstdio>

constexpr int kExitSuccess = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFailure = 2;
// As a shell reports a program that SIGINT ended.
constexpr int kExitInterrupted = 130;

// "@(#)", the marker that version-listing tools look for, then the banner.
extern const char g_versionString[];

void PrintBanner();
void PrintUsage(std::FILE* stream);
// The usage text on stderr, then the end of the process with kExitUsage.
[[noreturn]] void PrintUsageAndExit();

// Whether the first word asks a question that Linux and Windows programs
// answer: "--help", "-h" or "/?" (the usage text) or "--version" (one line).
bool IsQuestion(const char* word);
// Answers it on stdout, where a reader or a pipe takes it, and returns the
// exit status: kExitSuccess, or kExitFailure when it could not be written.
int AnswerQuestion(const char* word);
