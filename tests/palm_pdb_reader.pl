#!/usr/bin/perl
# Reads a Palm database with Palm::PDB and prints what the export tests compare:
# one "field=value" line each, record contents in hexadecimal.
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;

die "usage: palm_pdb_reader.pl FILE\n" unless @ARGV == 1;
my $pdb = Palm::PDB->new;
$pdb->Load($ARGV[0]) or die "cannot load $ARGV[0]\n";
print "name=$pdb->{name}\n";
print "type=$pdb->{type}\n";
print "creator=$pdb->{creator}\n";
print "version=$pdb->{version}\n";
print "ctime=$pdb->{ctime}\n";
print "records=", scalar @{ $pdb->{records} }, "\n";
print "record=", unpack("H*", $_->{data}), "\n" for @{ $pdb->{records} };
