/* Runs command lines in turn, round after round, and prints for each one a
 * line of its wall-clock times in nanoseconds, from the spawn to the end of
 * the process. Interleaving the commands lets a slow spell of a shared
 * machine fall on all of them alike, where runs in blocks would each meet
 * their own spell.
 *
 *   startup_runner ROUNDS WARMUP 'program arg ...' ...
 *
 * Arguments of a command line are split at blanks; output and errors of the
 * commands go to /dev/null. Built and run by bench/startup.sh. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

enum { kMaxArgs = 64 };

static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* Splits `line` in place into at most kMaxArgs - 1 arguments. */
static void split(char* line, char** args) {
    int count = 0;
    for (char* word = strtok(line, " "); word != NULL && count < kMaxArgs - 1; word = strtok(NULL, " ")) {
        args[count++] = word;
    }
    args[count] = NULL;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s ROUNDS WARMUP COMMAND...\n", argv[0]);
        return 2;
    }
    const int rounds = atoi(argv[1]);
    const int warmup = atoi(argv[2]);
    const int commands = argc - 3;
    if (rounds <= 0 || warmup < 0) {
        fprintf(stderr, "startup_runner: ROUNDS must be positive and WARMUP not negative\n");
        return 2;
    }
    char*** lines = calloc((size_t)commands, sizeof *lines);
    long long* times = calloc((size_t)commands * (size_t)rounds, sizeof *times);
    if (lines == NULL || times == NULL) return 1;
    for (int c = 0; c < commands; ++c) {
        lines[c] = calloc(kMaxArgs, sizeof(char*));
        if (lines[c] == NULL) return 1;
        split(argv[3 + c], lines[c]);
    }

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

    for (int round = -warmup; round < rounds; ++round) {
        for (int c = 0; c < commands; ++c) {
            pid_t pid;
            const long long start = now_ns();
            if (posix_spawn(&pid, lines[c][0], &quiet, NULL, lines[c], environ) != 0) {
                perror(lines[c][0]);
                return 1;
            }
            int status;
            if (waitpid(pid, &status, 0) != pid) {
                perror("waitpid");
                return 1;
            }
            const long long took = now_ns() - start;
            if (round >= 0) times[(size_t)c * (size_t)rounds + (size_t)round] = took;
        }
    }

    for (int c = 0; c < commands; ++c) {
        for (int round = 0; round < rounds; ++round) {
            printf(round == 0 ? "%lld" : " %lld", times[(size_t)c * (size_t)rounds + (size_t)round]);
        }
        printf("\n");
    }
    return 0;
}
