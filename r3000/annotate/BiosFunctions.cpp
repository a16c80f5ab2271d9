// The functions of the BIOS's three call tables, by table and number, as far as they are
// named; entries that only return 0 or whose purpose is unknown are unnamed.

#include "r3000/annotate/BiosFunctions.h"

#include <cstddef>

namespace kelpo {

namespace {

// Table A, reached through address 0xA0: functions 00h to B4h.
constexpr std::string_view TableA[] = {
    "open",                           // 00
    "lseek",                          // 01
    "read",                           // 02
    "write",                          // 03
    "close",                          // 04
    "ioctl",                          // 05
    "exit",                           // 06
    "isatty",                         // 07
    "getc",                           // 08
    "putc",                           // 09
    "todigit",                        // 0A
    "atof",                           // 0B
    "strtoul",                        // 0C
    "strtol",                         // 0D
    "abs",                            // 0E
    "labs",                           // 0F
    "atoi",                           // 10
    "atol",                           // 11
    "atob",                           // 12
    "setjmp",                         // 13
    "longjmp",                        // 14
    "strcat",                         // 15
    "strncat",                        // 16
    "strcmp",                         // 17
    "strncmp",                        // 18
    "strcpy",                         // 19
    "strncpy",                        // 1A
    "strlen",                         // 1B
    "index",                          // 1C
    "rindex",                         // 1D
    "strchr",                         // 1E
    "strrchr",                        // 1F
    "strpbrk",                        // 20
    "strspn",                         // 21
    "strcspn",                        // 22
    "strtok",                         // 23
    "strstr",                         // 24
    "toupper",                        // 25
    "tolower",                        // 26
    "bcopy",                          // 27
    "bzero",                          // 28
    "bcmp",                           // 29
    "memcpy",                         // 2A
    "memset",                         // 2B
    "memmove",                        // 2C
    "memcmp",                         // 2D
    "memchr",                         // 2E
    "rand",                           // 2F
    "srand",                          // 30
    "qsort",                          // 31
    "strtod",                         // 32
    "malloc",                         // 33
    "free",                           // 34
    "lsearch",                        // 35
    "bsearch",                        // 36
    "calloc",                         // 37
    "realloc",                        // 38
    "InitHeap",                       // 39
    "_exit",                          // 3A
    "getchar",                        // 3B
    "putchar",                        // 3C
    "gets",                           // 3D
    "puts",                           // 3E
    "printf",                         // 3F
    "SystemErrorUnresolvedException", // 40
    "LoadTest",                       // 41
    "Load",                           // 42
    "Exec",                           // 43
    "FlushCache",                     // 44
    "init_a0_b0_c0_vectors",          // 45
    "GPU_dw",                         // 46
    "gpu_send_dma",                   // 47
    "SendGP1Command",                 // 48
    "GPU_cw",                         // 49
    "GPU_cwp",                        // 4A
    "send_gpu_linked_list",           // 4B
    "gpu_abort_dma",                  // 4C
    "GetGPUStatus",                   // 4D
    "gpu_sync",                       // 4E
    "SystemError",                    // 4F
    "SystemError",                    // 50
    "LoadExec",                       // 51
    "GetSysSp",                       // 52
    "SystemError",                    // 53
    "_96_init",                       // 54
    "_bu_init",                       // 55
    "_96_remove",                     // 56
    "",                               // 57
    "",                               // 58
    "",                               // 59
    "",                               // 5A
    "dev_tty_init",                   // 5B
    "dev_tty_open",                   // 5C
    "dev_tty_in_out",                 // 5D
    "dev_tty_ioctl",                  // 5E
    "dev_cd_open",                    // 5F
    "dev_cd_read",                    // 60
    "dev_cd_close",                   // 61
    "dev_cd_firstfile",               // 62
    "dev_cd_nextfile",                // 63
    "dev_cd_chdir",                   // 64
    "dev_card_open",                  // 65
    "dev_card_read",                  // 66
    "dev_card_write",                 // 67
    "dev_card_close",                 // 68
    "dev_card_firstfile",             // 69
    "dev_card_nextfile",              // 6A
    "dev_card_erase",                 // 6B
    "dev_card_undelete",              // 6C
    "dev_card_format",                // 6D
    "dev_card_rename",                // 6E
    "",                               // 6F
    "_bu_init",                       // 70
    "_96_init",                       // 71
    "_96_remove",                     // 72
    "",                               // 73
    "",                               // 74
    "",                               // 75
    "",                               // 76
    "",                               // 77
    "CdAsyncSeekL",                   // 78
    "",                               // 79
    "",                               // 7A
    "",                               // 7B
    "CdAsyncGetStatus",               // 7C
    "",                               // 7D
    "CdAsyncReadSector",              // 7E
    "",                               // 7F
    "",                               // 80
    "CdAsyncSetMode",                 // 81
    "",                               // 82
    "",                               // 83
    "",                               // 84
    "",                               // 85
    "",                               // 86
    "",                               // 87
    "",                               // 88
    "",                               // 89
    "",                               // 8A
    "",                               // 8B
    "",                               // 8C
    "",                               // 8D
    "",                               // 8E
    "",                               // 8F
    "CdromIoIrqFunc1",                // 90
    "CdromDmaIrqFunc1",               // 91
    "CdromIoIrqFunc2",                // 92
    "CdromDmaIrqFunc2",               // 93
    "CdromGetInt5errCode",            // 94
    "CdInitSubFunc",                  // 95
    "AddCDROMDevice",                 // 96
    "AddMemCardDevice",               // 97
    "AddDuartTtyDevice",              // 98
    "add_nullcon_driver",             // 99
    "SystemError",                    // 9A
    "SystemError",                    // 9B
    "SetConf",                        // 9C
    "GetConf",                        // 9D
    "SetCdromIrqAutoAbort",           // 9E
    "SetMem",                         // 9F
    "_boot",                          // A0
    "SystemError",                    // A1
    "EnqueueCdIntr",                  // A2
    "DequeueCdIntr",                  // A3
    "CdGetLbn",                       // A4
    "CdReadSector",                   // A5
    "CdGetStatus",                    // A6
    "bufs_cb_0",                      // A7
    "bufs_cb_1",                      // A8
    "bufs_cb_2",                      // A9
    "bufs_cb_3",                      // AA
    "_card_info",                     // AB
    "_card_load",                     // AC
    "_card_auto",                     // AD
    "bufs_cb_4",                      // AE
    "card_write_test",                // AF
    "",                               // B0
    "",                               // B1
    "ioabort_raw",                    // B2
    "",                               // B3
    "GetSystemInfo",                  // B4
};

// Table B, reached through address 0xB0: functions 00h to 5Dh.
constexpr std::string_view TableB[] = {
    "alloc_kernel_memory",   // 00
    "free_kernel_memory",    // 01
    "init_timer",            // 02
    "get_timer",             // 03
    "enable_timer_irq",      // 04
    "disable_timer_irq",     // 05
    "restart_timer",         // 06
    "DeliverEvent",          // 07
    "OpenEvent",             // 08
    "CloseEvent",            // 09
    "WaitEvent",             // 0A
    "TestEvent",             // 0B
    "EnableEvent",           // 0C
    "DisableEvent",          // 0D
    "OpenTh",                // 0E
    "CloseTh",               // 0F
    "ChangeTh",              // 10
    "jump_to_00000000h",     // 11
    "InitPAD2",              // 12
    "StartPAD2",             // 13
    "StopPAD2",              // 14
    "PAD_init2",             // 15
    "PAD_dr",                // 16
    "ReturnFromException",   // 17
    "ResetEntryInt",         // 18
    "HookEntryInt",          // 19
    "SystemError",           // 1A
    "SystemError",           // 1B
    "SystemError",           // 1C
    "SystemError",           // 1D
    "SystemError",           // 1E
    "SystemError",           // 1F
    "UnDeliverEvent",        // 20
    "SystemError",           // 21
    "SystemError",           // 22
    "SystemError",           // 23
    "jump_to_00000000h",     // 24
    "jump_to_00000000h",     // 25
    "jump_to_00000000h",     // 26
    "jump_to_00000000h",     // 27
    "jump_to_00000000h",     // 28
    "jump_to_00000000h",     // 29
    "SystemError",           // 2A
    "SystemError",           // 2B
    "jump_to_00000000h",     // 2C
    "jump_to_00000000h",     // 2D
    "jump_to_00000000h",     // 2E
    "jump_to_00000000h",     // 2F
    "jump_to_00000000h",     // 30
    "jump_to_00000000h",     // 31
    "open",                  // 32
    "lseek",                 // 33
    "read",                  // 34
    "write",                 // 35
    "close",                 // 36
    "ioctl",                 // 37
    "exit",                  // 38
    "isatty",                // 39
    "getc",                  // 3A
    "putc",                  // 3B
    "getchar",               // 3C
    "putchar",               // 3D
    "gets",                  // 3E
    "puts",                  // 3F
    "cd",                    // 40
    "format",                // 41
    "firstfile2",            // 42
    "nextfile",              // 43
    "rename",                // 44
    "erase",                 // 45
    "undelete",              // 46
    "AddDrv",                // 47
    "DelDrv",                // 48
    "PrintInstalledDevices", // 49
    "InitCARD2",             // 4A
    "StartCARD2",            // 4B
    "StopCARD2",             // 4C
    "_card_info_subfunc",    // 4D
    "_card_write",           // 4E
    "_card_read",            // 4F
    "_new_card",             // 50
    "Krom2RawAdd",           // 51
    "SystemError",           // 52
    "Krom2Offset",           // 53
    "_get_errno",            // 54
    "_get_error",            // 55
    "GetC0Table",            // 56
    "GetB0Table",            // 57
    "_card_chan",            // 58
    "testdevice",            // 59
    "SystemError",           // 5A
    "ChangeClearPAD",        // 5B
    "_card_status",          // 5C
    "_card_wait",            // 5D
};

// Table C, reached through address 0xC0: functions 00h to 1Dh.
constexpr std::string_view TableC[] = {
    "EnqueueTimerAndVblankIrqs", // 00
    "EnqueueSyscallHandler",     // 01
    "SysEnqIntRP",               // 02
    "SysDeqIntRP",               // 03
    "get_free_EvCB_slot",        // 04
    "get_free_TCB_slot",         // 05
    "ExceptionHandler",          // 06
    "InstallExceptionHandlers",  // 07
    "SysInitMemory",             // 08
    "SysInitKernelVariables",    // 09
    "ChangeClearRCnt",           // 0A
    "SystemError",               // 0B
    "InitDefInt",                // 0C
    "SetIrqAutoAck",             // 0D
    "",                          // 0E
    "",                          // 0F
    "",                          // 10
    "",                          // 11
    "InstallDevices",            // 12
    "FlushStdInOutPut",          // 13
    "",                          // 14
    "_cdevinput",                // 15
    "_cdevscan",                 // 16
    "_circgetc",                 // 17
    "_circputc",                 // 18
    "_ioabort",                  // 19
    "set_card_find_mode",        // 1A
    "KernelRedirect",            // 1B
    "AdjustA0Table",             // 1C
    "get_card_find_mode",        // 1D
};

// SYSCALL's functions, by a0.
constexpr std::string_view SyscallFunctions[] = {
    "NoFunction",
    "EnterCriticalSection",
    "ExitCriticalSection",
    "ChangeThreadSubFunction",
};

// Looks a number up in one of the name arrays, with Size taken from the array's own length, so an
// entry added to a table widens the range it answers for with no other change. The number is
// unsigned, so only the upper end needs a check: TableA holds 00h to B4h, 181 entries, so
// NameAt(TableA, 0xB4) gives "GetSystemInfo" and NameAt(TableA, 0xB5) gives an empty view.
template <std::size_t Size>
std::string_view NameAt(const std::string_view (&names)[Size], std::uint32_t number) {
    // A number past the end and an entry written as "" both come back empty, so a caller cannot
    // tell them apart, and the bios option prints the bare "A(57h)" either way. The views point at
    // string literals, which last for the whole run, so a caller may keep them.
    return number < Size ? names[number] : std::string_view();
}

} // namespace

// Picks the table by its letter, which AppendTableCall derives from the table address as 'A' +
// (address - 0xA0) / 0x10, so 0xB0 gives 'B'; only the three upper-case letters have a table.
std::string_view BiosFunctionName(char table, std::uint32_t number) {
    switch (table) {
    case 'A':
        // Lookup goes by number alone, so a name that repeats, such as "SystemError" at A(4Fh) and
        // A(50h), needs no care.
        return NameAt(TableA, number);
    case 'B':
        // TableB has 94 entries, 00h to 5Dh, and TableC 30, 00h to 1Dh, so B(5Eh) and C(1Eh) are
        // already past the end and come back empty.
        return NameAt(TableB, number);
    case 'C':
        return NameAt(TableC, number);
    default:
        // Any other letter, lower-case ones included, has no table and gets an empty name.
        return {};
    }
}

// SYSCALL's function comes from a0 as LoadedConstant widens it, so ADDIU a0, zr, -1 arrives as
// 0xFFFFFFFF and, being past 3, gets no name; 0 gives "NoFunction", which AppendSyscall prints
// since that name is not empty.
std::string_view SyscallFunctionName(std::uint32_t number) {
    return NameAt(SyscallFunctions, number);
}

} // namespace kelpo
