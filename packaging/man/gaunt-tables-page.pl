#!/usr/bin/perl
# Makes the manual page of gaunt-tables from the program's own help texts, so
# that page and help cannot drift apart: help2man lays out the overview
# (`gaunt-tables --help`) and takes the release from `gaunt-tables --version`;
# this script adds a section COMMANDS with one subsection per command, each
# the text of `gaunt-tables COMMAND --help`. The commands are those the
# overview lists under "Commands:", so a new command needs no change here.
# Paragraphs a command's help shares with the overview (the number syntax,
# the exit statuses) are shown once, in the overview's part of the page.
#
#   gaunt-tables-page.pl HELP2MAN PROGRAM INCLUDE COMMANDS_INCLUDE PAGE
#
# INCLUDE is the hand-written help2man include (SEE ALSO); COMMANDS_INCLUDE
# is where the generated section is written, PAGE the manual page.
use strict;
use warnings;

@ARGV == 5 or die "usage: $0 HELP2MAN PROGRAM INCLUDE COMMANDS_INCLUDE PAGE\n";
my ($help2man, $program, $include, $commands_include, $page) = @ARGV;

# Runs the program with the given arguments and returns what it printed on
# standard output; a failing run ends the page, naming the command line.
sub output_of {
    my @command = ($program, @_);
    open(my $pipe, '-|', @command) or die "$0: cannot run @command: $!\n";
    local $/;
    my $text = <$pipe> // '';
    close($pipe) or die "$0: '@command' failed (status $?)\n";
    return $text;
}

# Paragraphs are separated by blank lines; each is kept as its lines.
sub paragraphs_of {
    my ($text) = @_;
    return grep { /\S/ } split /\n[ \t]*\n/, $text;
}

# Text for roff: backslashes and hyphens escaped, a leading dot or
# apostrophe defused, and option names (-h, --skip-existing) in bold.
sub roff_text {
    my ($text) = @_;
    $text =~ s/\\/\\e/g;
    my @pieces = split /((?<![\w-])--?[A-Za-z][\w-]*)/, $text;
    my $out = '';
    for my $i (0 .. $#pieces) {
        (my $piece = $pieces[$i]) =~ s/-/\\-/g;
        $out .= $i % 2 ? "\\fB$piece\\fR" : $piece;
    }
    $out =~ s/^([.'])/\\&$1/mg;
    return $out;
}

# "Usage: gaunt-tables all [OPTIONS] N" and its continuation lines become
# a synopsis: the program and command in bold, one form per line.
sub roff_usage {
    my ($command, @lines) = @_;
    my $out = ".nf\n";
    for my $line (@lines) {
        $line =~ s/^(Usage:)?\s+//;
        if ($line =~ /^(gaunt-tables\s+\Q$command\E)(.*)$/) {
            $out .= '\fB' . roff_text($1) . '\fR' . roff_text($2) . "\n";
        } else {
            $out .= roff_text($line) . "\n";
        }
    }
    return $out . ".fi\n";
}

# A heading line ("Options:") over indented entries, each a term and, after
# two or more spaces, its description, continued on deeper-indented lines.
sub roff_list {
    my ($heading, @lines) = @_;
    my $out = ".PP\n.B " . roff_text($heading) . "\n";
    my ($indent) = $lines[0] =~ /^(\s*)/;
    for my $line (@lines) {
        my ($own) = $line =~ /^(\s*)/;
        if (length($own) <= length($indent)) {
            my ($term, $description) = $line =~ /^\s*(\S.*?)(?:\s{2,}(\S.*))?$/;
            $out .= ".TP\n" . roff_text($term) . "\n";
            $out .= roff_text($description) . "\n" if defined $description;
        } else {
            $line =~ s/^\s+//;
            $out .= roff_text($line) . "\n";
        }
    }
    return $out;
}

# Running text, with indented lines (examples of output) kept as they are,
# set off from the text around them.
sub roff_paragraph {
    my (@lines) = @_;
    my $out = '';
    my $in_example = 0;
    my $text_open = 0;
    for my $line (@lines) {
        if ($line =~ /^\s/) {
            $out .= ".RS\n.nf\n" unless $in_example;
            $in_example = 1;
            $line =~ s/^\s+//;
            $out .= roff_text($line) . "\n";
            $text_open = 0;
        } else {
            $out .= ".fi\n.RE\n" if $in_example;
            $in_example = 0;
            $out .= ".PP\n" unless $text_open;
            $text_open = 1;
            $out .= roff_text($line) . "\n";
        }
    }
    $out .= ".fi\n.RE\n" if $in_example;
    return $out;
}

my $overview = output_of('--help');
my ($command_list) = $overview =~ /^Commands:\n((?:[ \t]+\S.*\n)+)/m
    or die "$0: '$program --help' lists no commands under \"Commands:\"\n";
# A command stands two spaces in; its description may go on below, further in.
my @commands = $command_list =~ /^  (\S+)/mg;

my ($version) = output_of('--version') =~ /^(.*\S)/
    or die "$0: '$program --version' printed no version\n";

my %shared = map { $_ => 1 } paragraphs_of($overview);

my $section = "[COMMANDS]\n"
    . "Each command's help, as \\fBgaunt\\-tables\\fR \\fICOMMAND\\fR \\fB\\-\\-help\\fR prints it.\n"
    . "Paragraphs it shares with the overview above are not repeated.\n";
for my $command (@commands) {
    my $help = output_of($command, '--help');
    my @paragraphs = grep { !$shared{$_} } paragraphs_of($help);
    $paragraphs[0] =~ /^Usage: gaunt-tables \Q$command\E\b/
        or die "$0: '$program $command --help' does not start with its usage line\n";
    $section .= '.SS "' . $command . "\"\n";
    for my $paragraph (@paragraphs) {
        my @lines = split /\n/, $paragraph;
        if ($lines[0] =~ /^Usage:/) {
            # The description may follow the usage lines without a blank line.
            my $usage_lines = 1;
            $usage_lines++ while $usage_lines < @lines && $lines[$usage_lines] =~ /^\s+gaunt-tables\s/;
            $section .= roff_usage($command, @lines[0 .. $usage_lines - 1]);
            $section .= roff_paragraph(@lines[$usage_lines .. $#lines]) if $usage_lines < @lines;
        } elsif (@lines > 1 && $lines[0] =~ /^\S.*:$/ && !grep { !/^\s/ } @lines[1 .. $#lines]) {
            $section .= roff_list(@lines);
        } else {
            $section .= roff_paragraph(@lines);
        }
    }
}

open(my $out, '>', $commands_include) or die "$0: cannot write $commands_include: $!\n";
print $out $section;
close($out) or die "$0: cannot write $commands_include: $!\n";

# The page appears under its final name only when complete.
my $partial = "$page.partial";
system($help2man, '--no-info', '--section=1',
       '--name=Gaunt coefficients and their table files from the command line',
       "--version-string=$version", "--include=$include", "--include=$commands_include",
       "--output=$partial", $program) == 0
    or die "$0: help2man failed (status $?)\n";
# help2man sets the overview's "Exit status:" list as a subsection of
# OPTIONS; a manual page has it as a section of its own, EXIT STATUS.
open(my $in, '<', $partial) or die "$0: cannot read $partial: $!\n";
my $text = do { local $/; <$in> };
close($in);
$text =~ s/^\.SS "Exit status:"$/.SH "EXIT STATUS"/m
    or die "$0: '$program --help' has no \"Exit status:\" list\n";
open(my $fixed, '>', $partial) or die "$0: cannot write $partial: $!\n";
print $fixed $text;
close($fixed) or die "$0: cannot write $partial: $!\n";
rename($partial, $page) or die "$0: cannot rename $partial to $page: $!\n";
