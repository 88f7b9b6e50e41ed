// skelwy for C#: the engine's C interface (skelwy/skelwy_c.h) through
// P/Invoke, as one file to copy into a project (a Unity project too: put
// the native library, libskelwy.so, skelwy.dll or libskelwy.dylib, under
// Assets/Plugins; on iOS, where libraries are linked in statically, change
// Library below to "__Internal").
//
//   using (var pattern = Skelwy.Pattern.Compile("!BVs<v|(dim)>", new Skelwy.Options { Collapse = true }))
//   using (var random = new Skelwy.RandomSource(2024))
//     foreach (string name in pattern.DrawMany(5, random)) Console.WriteLine(name);
//
// Every object that holds native memory is IDisposable, over a SafeHandle,
// so the finalizer frees what Dispose was not called for. A Pattern may be
// drawn from on many threads at once; a RandomSource and an Options belong
// to one thread at a time. Errors of the engine are SkelwyExceptions whose
// Message is the engine's text ("pos: 1 error: invalid split").
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;
using Microsoft.Win32.SafeHandles;

namespace Skelwy {

/// <summary>The codes of the engine's errors, and of the C interface's own.</summary>
public enum ErrorCode {
  None = 0,
  EmptyStack = 1,
  InvalidSplit = 2,
  UnbalancedGroup = 3,
  WorkLimit = 4,
  InvalidLetter = 5,
  InvalidText = 6,
  UnknownTemplate = 7,
  OutOfMemory = 100,
  InvalidArgument = 101,
  Internal = 102,
}

/// <summary>An error of the engine: its code, and its text as the message.</summary>
public class SkelwyException : Exception {
  public SkelwyException(ErrorCode code, string message) : base(message) { Code = code; }
  public ErrorCode Code { get; private set; }
}

/// <summary>How far a count got: exactly, more than the cap, or at least (the work ran out).</summary>
public enum Bound { Exact = 0, MoreThan = 1, AtLeast = 2 }

public struct NameCount {
  public ulong Count;
  public Bound Bound;
}

/// <summary>A built-in template: its name and its pattern.</summary>
public struct Template {
  public string Name;
  public string Pattern;
}

internal static class Native {
  internal const string Library = "skelwy";

  [StructLayout(LayoutKind.Sequential)]
  internal struct Error {
    public int code;
    [MarshalAs(UnmanagedType.ByValArray, SizeConst = 256)]
    public byte[] message;
  }

  [DllImport(Library)] internal static extern IntPtr skelwy_version();
  [DllImport(Library)] internal static extern UIntPtr skelwy_template_count();
  [DllImport(Library)] internal static extern IntPtr skelwy_template_name(UIntPtr i);
  [DllImport(Library)] internal static extern IntPtr skelwy_template_pattern(UIntPtr i);

  [DllImport(Library)] internal static extern OptionsHandle skelwy_options_new();
  [DllImport(Library)] internal static extern void skelwy_options_free(IntPtr options);
  [DllImport(Library)] internal static extern void skelwy_options_set_collapse(OptionsHandle options, int collapse);
  [DllImport(Library)] internal static extern void skelwy_options_set_draw_work_limit(OptionsHandle options, ulong limit);
  [DllImport(Library)] internal static extern ulong skelwy_options_get_draw_work_limit(OptionsHandle options);
  [DllImport(Library)] internal static extern void skelwy_options_set_table_budget(OptionsHandle options, UIntPtr budget);
  [DllImport(Library)] internal static extern int skelwy_options_set_letter(OptionsHandle options, uint letter, IntPtr[] texts, UIntPtr count, out Error error);
  [DllImport(Library)] internal static extern int skelwy_options_clear_letters(OptionsHandle options);

  [DllImport(Library)] internal static extern PatternHandle skelwy_compile(byte[] pattern, UIntPtr length, OptionsHandle options, out Error error);
  [DllImport(Library)] internal static extern PatternHandle skelwy_compile_template(byte[] name, out Error error);
  [DllImport(Library)] internal static extern void skelwy_pattern_free(IntPtr pattern);

  [DllImport(Library)] internal static extern RandomHandle skelwy_random_new(ulong seed);
  [DllImport(Library)] internal static extern RandomHandle skelwy_random_copy(RandomHandle random);
  [DllImport(Library)] internal static extern void skelwy_random_free(IntPtr random);
  [DllImport(Library)] internal static extern void skelwy_random_seed(RandomHandle random, ulong seed);
  [DllImport(Library)] internal static extern ulong skelwy_random_next(RandomHandle random);
  [DllImport(Library)] internal static extern int skelwy_random_save_state(RandomHandle random, byte[] state);
  [DllImport(Library)] internal static extern int skelwy_random_restore_state(RandomHandle random, byte[] state, UIntPtr length);

  [DllImport(Library)] internal static extern NamesHandle skelwy_draw(PatternHandle pattern, RandomHandle random, UIntPtr count, out Error error);
  [DllImport(Library)] internal static extern NamesHandle skelwy_distinct_names(PatternHandle pattern, RandomHandle random, long count, out Error error);
  [DllImport(Library)] internal static extern UIntPtr skelwy_names_size(NamesHandle names);
  [DllImport(Library)] internal static extern IntPtr skelwy_names_at(NamesHandle names, UIntPtr i, out UIntPtr length);
  [DllImport(Library)] internal static extern void skelwy_names_free(IntPtr names);

  [DllImport(Library)] internal static extern int skelwy_count_names(PatternHandle pattern, ulong maxNames, ulong maxWork, out ulong count);
  [DllImport(Library)] internal static extern int skelwy_count_ways(PatternHandle pattern, ulong cap, out ulong count);

  // The UTF-8 text of `length` bytes at `p`.
  internal static string Text(IntPtr p, int length) {
    var bytes = new byte[length];
    Marshal.Copy(p, bytes, 0, length);
    return Encoding.UTF8.GetString(bytes);
  }

  // The NUL-terminated UTF-8 text at `p`.
  internal static string Text(IntPtr p) {
    int length = 0;
    while (Marshal.ReadByte(p, length) != 0) ++length;
    return Text(p, length);
  }

  internal static byte[] NulTerminated(string text) {
    int length = Encoding.UTF8.GetByteCount(text);
    var bytes = new byte[length + 1];
    Encoding.UTF8.GetBytes(text, 0, text.Length, bytes, 0);
    return bytes;
  }

  internal static SkelwyException Exception(Error error) {
    int length = Array.IndexOf(error.message, (byte)0);
    string message = Encoding.UTF8.GetString(error.message, 0, length < 0 ? error.message.Length : length);
    return new SkelwyException((ErrorCode)error.code, message);
  }
}

internal sealed class OptionsHandle : SafeHandleZeroOrMinusOneIsInvalid {
  public OptionsHandle() : base(true) {}
  protected override bool ReleaseHandle() { Native.skelwy_options_free(handle); return true; }
}

internal sealed class PatternHandle : SafeHandleZeroOrMinusOneIsInvalid {
  public PatternHandle() : base(true) {}
  protected override bool ReleaseHandle() { Native.skelwy_pattern_free(handle); return true; }
}

internal sealed class RandomHandle : SafeHandleZeroOrMinusOneIsInvalid {
  public RandomHandle() : base(true) {}
  protected override bool ReleaseHandle() { Native.skelwy_random_free(handle); return true; }
}

internal sealed class NamesHandle : SafeHandleZeroOrMinusOneIsInvalid {
  public NamesHandle() : base(true) {}
  protected override bool ReleaseHandle() { Native.skelwy_names_free(handle); return true; }
}

/// <summary>The library: its version and its templates.</summary>
public static class Library {
  public static string Version { get { return Native.Text(Native.skelwy_version()); } }

  /// <summary>The built-in templates, in byte order of their names.</summary>
  public static IList<Template> Templates {
    get {
      var list = new List<Template>();
      ulong n = (ulong)Native.skelwy_template_count();
      for (ulong i = 0; i < n; ++i) {
        list.Add(new Template {
          Name = Native.Text(Native.skelwy_template_name((UIntPtr)i)),
          Pattern = Native.Text(Native.skelwy_template_pattern((UIntPtr)i)),
        });
      }
      return list;
    }
  }
}

/// <summary>How patterns are compiled: the built-in letters, no collapsing and the engine's default draw work limit (SKELWY_DEFAULT_DRAW_WORK_LIMIT) at first.</summary>
public sealed class Options : IDisposable {
  internal readonly OptionsHandle handle;
  bool collapse;

  public Options() {
    handle = Native.skelwy_options_new();
    if (handle.IsInvalid) throw new OutOfMemoryException();
  }

  /// <summary>Shorten runs of a repeated letter in every name, as the command line does.</summary>
  public bool Collapse {
    get { return collapse; }
    set { Native.skelwy_options_set_collapse(handle, value ? 1 : 0); collapse = value; }
  }

  /// <summary>The most work one draw may take (bytes the wrappers go over); 0 for no limit.</summary>
  public ulong DrawWorkLimit {
    get { return Native.skelwy_options_get_draw_work_limit(handle); }
    set { Native.skelwy_options_set_draw_work_limit(handle, value); }
  }

  /// <summary>Entries a pattern may spend on tables that speed up drawing; never changes a name.</summary>
  public ulong TableBudget {
    set { Native.skelwy_options_set_table_budget(handle, (UIntPtr)value); }
  }

  /// <summary>Makes `letter` (one character) stand for `texts`, in place of what it stood for.</summary>
  public void SetLetter(string letter, params string[] texts) {
    if (letter == null) throw new ArgumentNullException("letter");
    bool pair = letter.Length == 2 && char.IsSurrogatePair(letter, 0);
    if (letter.Length != 1 && !pair)
      throw new ArgumentException("a letter is one character, not \"" + letter + "\"", "letter");
    SetLetter(char.ConvertToUtf32(letter, 0), texts);
  }

  /// <summary>Makes the code point `letter` stand for `texts`.</summary>
  public void SetLetter(int letter, params string[] texts) {
    if (texts == null) throw new ArgumentNullException("texts");
    var pointers = new IntPtr[texts.Length];
    try {
      for (int i = 0; i < texts.Length; ++i) {
        if (texts[i] == null) throw new ArgumentNullException("texts");
        if (texts[i].IndexOf('\0') >= 0) throw new ArgumentException("a text holds a NUL", "texts");
        byte[] bytes = Native.NulTerminated(texts[i]);
        pointers[i] = Marshal.AllocHGlobal(bytes.Length);
        Marshal.Copy(bytes, 0, pointers[i], bytes.Length);
      }
      Native.Error error;
      if (Native.skelwy_options_set_letter(handle, (uint)letter, pointers, (UIntPtr)texts.Length, out error) != 0)
        throw Native.Exception(error);
    } finally {
      foreach (IntPtr p in pointers) if (p != IntPtr.Zero) Marshal.FreeHGlobal(p);
    }
  }

  /// <summary>Removes every letter, the built-in ones too: each character then stands for itself.</summary>
  public void ClearLetters() {
    if (Native.skelwy_options_clear_letters(handle) != 0) throw new OutOfMemoryException();
  }

  public void Dispose() { handle.Dispose(); }
}

/// <summary>skelwy's seedable generator: the same seed gives the same names in every language.</summary>
public sealed class RandomSource : IDisposable {
  internal readonly RandomHandle handle;

  public RandomSource(ulong seed) {
    handle = Native.skelwy_random_new(seed);
    if (handle.IsInvalid) throw new OutOfMemoryException();
  }

  RandomSource(RandomHandle handle) {
    if (handle.IsInvalid) throw new OutOfMemoryException();
    this.handle = handle;
  }

  /// <summary>A generator in the same state.</summary>
  public RandomSource Clone() { return new RandomSource(Native.skelwy_random_copy(handle)); }

  public void Seed(ulong seed) { Native.skelwy_random_seed(handle, seed); }

  /// <summary>The next 64 random bits.</summary>
  public ulong NextUInt64() { return Native.skelwy_random_next(handle); }

  /// <summary>The state as 64 hexadecimal digits, the same text as every binding's.</summary>
  public string SaveState() {
    var state = new byte[65];
    Native.skelwy_random_save_state(handle, state);
    return Encoding.ASCII.GetString(state, 0, 64);
  }

  /// <summary>Continues from a state that SaveState gave; ArgumentException for any other text.</summary>
  public void RestoreState(string state) {
    if (state == null) throw new ArgumentNullException("state");
    byte[] bytes = Encoding.UTF8.GetBytes(state);
    if (Native.skelwy_random_restore_state(handle, bytes, (UIntPtr)bytes.Length) != 0)
      throw new ArgumentException("not a saved generator state", "state");
  }

  public void Dispose() { handle.Dispose(); }
}

/// <summary>A compiled pattern: immutable, safe to draw from on many threads at once.</summary>
public sealed class Pattern : IDisposable {
  readonly PatternHandle handle;

  Pattern(PatternHandle handle) { this.handle = handle; }

  /// <summary>Compiles `text` with `options` (null: the defaults); SkelwyException when it does not compile.</summary>
  public static Pattern Compile(string text, Options options = null) {
    if (text == null) throw new ArgumentNullException("text");
    byte[] bytes = Encoding.UTF8.GetBytes(text);
    Native.Error error;
    PatternHandle handle;
    if (options != null) {
      handle = Native.skelwy_compile(bytes, (UIntPtr)bytes.Length, options.handle, out error);
    } else {
      using (var defaults = new Options())
        handle = Native.skelwy_compile(bytes, (UIntPtr)bytes.Length, defaults.handle, out error);
    }
    if (handle.IsInvalid) throw Native.Exception(error);
    return new Pattern(handle);
  }

  /// <summary>The built-in template named exactly `name`, as the command line draws it.</summary>
  public static Pattern FromTemplate(string name) {
    if (name == null) throw new ArgumentNullException("name");
    // The C call reads up to a NUL; a name holding one is no template's.
    if (name.IndexOf('\0') >= 0) throw new SkelwyException(ErrorCode.UnknownTemplate, "unknown template");
    Native.Error error;
    PatternHandle handle = Native.skelwy_compile_template(Native.NulTerminated(name), out error);
    if (handle.IsInvalid) throw Native.Exception(error);
    return new Pattern(handle);
  }

  /// <summary>One name.</summary>
  public string Draw(RandomSource random) { return DrawMany(1, random)[0]; }

  /// <summary>`count` names in order: the same as `count` calls of Draw.</summary>
  public string[] DrawMany(long count, RandomSource random) {
    if (count < 0) throw new ArgumentOutOfRangeException("count");
    if (random == null) throw new ArgumentNullException("random");
    Native.Error error;
    using (NamesHandle names = Native.skelwy_draw(handle, random.handle, (UIntPtr)(ulong)count, out error))
      return Names(names, error);
  }

  /// <summary>The distinct names of `count` draws, in the order first drawn.</summary>
  public string[] DistinctNames(long count, RandomSource random) {
    if (random == null) throw new ArgumentNullException("random");
    Native.Error error;
    using (NamesHandle names = Native.skelwy_distinct_names(handle, random.handle, count, out error))
      return Names(names, error);
  }

  /// <summary>How many distinct names the pattern makes, up to `maxNames`, within `maxWork` (0: the default).</summary>
  public NameCount CountNames(ulong maxNames = ulong.MaxValue, ulong maxWork = 0) {
    ulong count;
    int bound = Native.skelwy_count_names(handle, maxNames, maxWork, out count);
    return new NameCount { Count = count, Bound = (Bound)bound };
  }

  /// <summary>How many ways (combinations of choices) the pattern has, up to `cap`.</summary>
  public NameCount CountWays(ulong cap = ulong.MaxValue) {
    ulong count;
    int bound = Native.skelwy_count_ways(handle, cap, out count);
    return new NameCount { Count = count, Bound = (Bound)bound };
  }

  static string[] Names(NamesHandle names, Native.Error error) {
    if (names.IsInvalid) throw Native.Exception(error);
    ulong n = (ulong)Native.skelwy_names_size(names);
    var list = new string[n];
    for (ulong i = 0; i < n; ++i) {
      UIntPtr length;
      IntPtr name = Native.skelwy_names_at(names, (UIntPtr)i, out length);
      list[i] = Native.Text(name, checked((int)(ulong)length));
    }
    return list;
  }

  public void Dispose() { handle.Dispose(); }
}

}  // namespace Skelwy
