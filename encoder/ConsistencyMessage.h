// The encoder's internal consistency messages ("Huh?1" to "Huh?5", "No
// support yet"). They cannot appear with correct tables; a program installs
// a handler to show them, the default writes them to standard error.
#pragma once

#include <functional>
#include <string>

using TConsistencyHandler = std::function<void(const std::string& message)>;

// Installs handler (an empty one restores the default); returns the old one.
TConsistencyHandler SetConsistencyHandler(TConsistencyHandler handler);
void ShowConsistencyMessage(const std::string& message);
