// Small list helpers shared by the piece supply, the board and the catalogue: clamped index
// access, dictionary access with a logged miss, and the seeded shuffle batches are dealt from.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "platform/storage/ordered_dict.h"

namespace bf {

class FunctionHelper {
public:
    // The entry at `index`; `def` for an empty list. Out of range: the first entry (negative
    // index) or the last, after "Error: array out of bound, index {0}" when `showError`.
    template <class T, class A>
    static T GetIndexOrHighest(const std::vector<T, A>& list, int index, bool showError, T def) {
        return Pick(list.data(), list.size(), index, showError, std::move(def));
    }
    template <class T, std::size_t N>
    static T GetIndexOrHighest(const std::array<T, N>& list, int index, bool showError, T def) {
        return Pick(list.data(), N, index, showError, std::move(def));
    }

    // The value stored for `key`, or null after "Error: dictionary does not contain index {key}".
    template <class K, class V>
    static V* GetDict(OrderedDict<K, V>& map, const K& key, bool showError) {
        V* found = map.Find(key);
        if (!found && showError) Log::Error("Error: dictionary does not contain index {}", KeyText(key));
        return found;
    }
    template <class K, class V>
    static const V* GetDict(const OrderedDict<K, V>& map, const K& key, bool showError) {
        const V* found = map.Find(key);
        if (!found && showError) Log::Error("Error: dictionary does not contain index {}", KeyText(key));
        return found;
    }

    // Fisher-Yates from the front: entry i swaps with one drawn from [i, count), so a list of n
    // makes exactly n - 1 draws. Without a generator, one is seeded from the general source.
    template <class T, class A>
    static void Shuffle(std::vector<T, A>& list, SeededRandom* rnd = nullptr) {
        if (list.size() < 2) return;
        SeededRandom local(0);
        if (!rnd) {
            local.Reset(static_cast<int>(Random::Value() * 1000000.0f));
            rnd = &local;
        }
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count - 1; ++i) Swap(list, i, rnd->Next(i, count));
    }

    template <class T, class A>
    static void Swap(std::vector<T, A>& list, int i, int j) {
        using std::swap;
        swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }

private:
    template <class T>
    static T Pick(const T* items, std::size_t count, int index, bool showError, T def) {
        if (count == 0) return def;
        if (index >= 0 && static_cast<std::size_t>(index) < count) return items[index];
        if (showError) Log::Error("Error: array out of bound, index {}", index);
        return index < 0 ? items[0] : items[count - 1];
    }

    template <class K>
    static std::string KeyText(const K& key) {
        if constexpr (std::is_same_v<K, std::string>) return key;
        else if constexpr (std::is_enum_v<K>) return std::to_string(static_cast<std::underlying_type_t<K>>(key));
        else return std::to_string(key);
    }
};

}  // namespace bf
