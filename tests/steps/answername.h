#pragma once

// An answer of the command line by name, for the messages of the tables that check it.

#include "options.h"

#include <string>

inline std::string answerName(hangman::Options::Answer answer)
{
    switch (answer) {
    case hangman::Options::Answer::Play:
        return "play";
    case hangman::Options::Answer::Help:
        return "help";
    case hangman::Options::Answer::Version:
        return "version";
    case hangman::Options::Answer::Wrong:
        return "wrong";
    }
    return "?";
}
