#include "Lista.h"

#include <stdexcept>

const std::string& Lista::at(int i) const {
    // Compared as unsigned, so a negative position is out of range as well.
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(paths_.size()))
        throw std::out_of_range("Lista::at: position " + std::to_string(i) + " of " +
                                std::to_string(paths_.size()));
    return paths_[static_cast<unsigned>(i)];
}
