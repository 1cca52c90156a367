// Loads the list-command library as the program does, by its full path with dlopen, and runs a
// list of one jump and one mark on a network card through its C functions, then prints the files
// the process has mapped. Knows the library only by its C signatures.
//
//     OrvLoadProbe LIBRARY HOST CARD    (HOST and CARD: IPv4 addresses as network-order numbers)
//
// Exits 0 when every call succeeded, otherwise the number of the failing step.
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

using NoArgs = int32_t (*)();
using OneInt = int32_t (*)(int32_t);
using TwoInts = int32_t (*)(int32_t, int32_t);
using TwoDoubles = int32_t (*)(double, double);
using Status = int32_t (*)(int32_t*);

void* library = nullptr;

template <typename Fn>
Fn entry(const char* name)
{
    void* found = ::dlsym(library, name);
    if (!found) {
        std::cerr << "missing " << name << "\n";
        std::exit(90);
    }
    return reinterpret_cast<Fn>(found);
}

void printMaps()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            std::cout << line.substr(slash) << "\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::cerr << ::dlerror() << "\n";
        return 3;
    }
    const auto host = int32_t(std::strtoul(argv[2], nullptr, 10));
    const auto card = int32_t(std::strtoul(argv[3], nullptr, 10));
    if (entry<NoArgs>("init_dll")() != 0)
        return 10;
    if (entry<TwoInts>("eth_search_cards")(host, card) != 1)
        return 11;
    if (entry<TwoInts>("eth_assign_card")(0, 0) != 0)
        return 12;
    if (entry<OneInt>("select_card")(0) != 0)
        return 13;
    if (entry<OneInt>("set_start_list")(1) != 0 || entry<TwoDoubles>("jump_abs")(1, 1) != 0 ||
        entry<TwoDoubles>("mark_abs")(3, 1) != 0 || entry<NoArgs>("set_end_of_list")() != 0)
        return 14;
    if (entry<OneInt>("execute_list")(1) != 0)
        return 15;
    int32_t status = 0x100;
    for (int i = 0; i < 20000 && (status & 0x100) != 0; ++i) {
        if (entry<Status>("read_status")(&status) != 0)
            return 16;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if ((status & 0x100) != 0)
        return 17;
    printMaps();
    if (entry<NoArgs>("free_dll")() != 0)
        return 18;
    return 0;
}
